#include "platform/Caddon/Router.h"

#include <algorithm>

#include <cstring>

#include "Common/Protocol/Contract/Constants.h"

namespace caddon {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Splits at every "/"; empty segments are kept so that "a//b" and "a/" never
// look like "a/b" or "a".
std::vector<std::string> SplitSegments(const std::string& path)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            out.push_back(path.substr(start));
            return out;
        }
        out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

} // namespace

std::string PercentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        if (amp == std::string::npos)
            amp = query.size();
        if (amp > start) {
            const std::string piece = query.substr(start, amp - start);
            const std::size_t eq = piece.find('=');
            if (eq == std::string::npos)
                out.emplace_back(PercentDecode(piece), std::string());
            else
                out.emplace_back(PercentDecode(piece.substr(0, eq)), PercentDecode(piece.substr(eq + 1)));
        }
        start = amp + 1;
    }
    return out;
}

struct CRouter::Entry {
    const protocol::routes::Route* route = nullptr;
    std::vector<std::string> segments; // literal text; empty for a placeholder
    std::vector<bool> literal;
};

CRouter::CRouter()
{
    for (const auto& route : protocol::routes::kAllRoutes) {
        std::string path(route.path);
        // The query part ("?sessionID={id}") is read from the query, not matched.
        const std::size_t q = path.find('?');
        if (q != std::string::npos)
            path.resize(q);
        Entry entry;
        entry.route = &route;
        for (auto& segment : SplitSegments(path)) {
            const bool placeholder = !segment.empty() && segment.front() == '{' && segment.back() == '}';
            entry.literal.push_back(!placeholder);
            entry.segments.push_back(placeholder ? std::string() : std::move(segment));
        }
        m_entries.push_back(std::move(entry));
    }
    for (const auto& entry : m_entries) {
        if (std::find(entry.literal.begin(), entry.literal.end(), false) != entry.literal.end())
            continue;
        std::string path;
        for (const auto& segment : entry.segments)
            path += (path.empty() ? "" : "/") + segment;
        m_literalPaths[path].push_back(&entry);
    }
}

CRouter::~CRouter() = default;

RouteMatch CRouter::Match(const std::string& path, int method) const
{
    RouteMatch result;
    const std::size_t prefixLength = std::strlen(protocol::routes::kPathPrefix);
    if (path.compare(0, prefixLength, protocol::routes::kPathPrefix) != 0)
        return result;
    const auto literal = m_literalPaths.find(std::string_view(path).substr(prefixLength));
    if (literal != m_literalPaths.end()) {
        for (const Entry* entry : literal->second) {
            if (entry->route->method == method) {
                result.route = entry->route;
                break;
            }
        }
        return result;
    }
    const std::vector<std::string> segments = SplitSegments(path.substr(prefixLength));

    // The best shape first, whatever its method: a literal segment beats a
    // placeholder at the first place where two shapes differ. Only then is
    // the method checked, so "devices/refresh" under a method that only
    // "devices/{dev}" has is unknown rather than read as a device id.
    const Entry* best = nullptr;
    for (const auto& entry : m_entries) {
        if (entry.segments.size() != segments.size())
            continue;
        bool fits = true;
        for (std::size_t i = 0; i < segments.size() && fits; ++i)
            fits = entry.literal[i] ? entry.segments[i] == segments[i] : !segments[i].empty();
        if (!fits)
            continue;
        if (!best) {
            best = &entry;
            continue;
        }
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (entry.literal[i] != best->literal[i]) {
                if (entry.literal[i])
                    best = &entry;
                break;
            }
        }
    }
    if (!best)
        return result;
    for (const auto& entry : m_entries) {
        if (entry.literal != best->literal || entry.segments != best->segments || entry.route->method != method)
            continue;
        result.route = entry.route;
        for (std::size_t i = 0; i < segments.size(); ++i)
            if (!entry.literal[i])
                result.params.push_back(PercentDecode(segments[i]));
        return result;
    }
    return result;
}

int CRouter::TunnelledMethod(const HttpRequest& request)
{
    if (request.method == "GET")
        return protocol::routes::kPostGet;
    if (request.method != "POST")
        return 0;
    // The markers are written once as "MT=GET" and "MT=DELETE"; the key is
    // their part before "=".
    static const std::string getMarker(protocol::contract::kQueryMtGet);
    static const std::string deleteMarker(protocol::contract::kQueryMtDelete);
    static const std::string key = getMarker.substr(0, getMarker.find('='));
    const std::string* mt = QueryValue(request, key);
    if (!mt)
        return protocol::routes::kPost;
    const std::string marker = key + "=" + *mt;
    if (marker == getMarker)
        return protocol::routes::kPostGet;
    if (marker == deleteMarker)
        return protocol::routes::kPostDelete;
    // A method this service does not know: never guessed as a plain POST,
    // which would run a change the caller did not ask for.
    return 0;
}

} // namespace caddon
