#pragma once

#include <string>

struct cJSON;

namespace protocol {

namespace detail {

// Where an error line is written from. A line is written as if from the
// function that failed, so the record names that function and its file, not
// the helper that wrote it.
struct LogSite {
    const char* file;
    int line;
    const char* function;
};

#if defined(_MSC_VER)
#define PROTOCOL_LOG_SITE ::protocol::detail::LogSite{__FILE__, __LINE__, __FUNCSIG__}
#else
#define PROTOCOL_LOG_SITE ::protocol::detail::LogSite{__FILE__, __LINE__, __PRETTY_FUNCTION__}
#endif

// The line about a text that is not JSON: its length and a short prefix,
// never the whole text (request texts and replies carry passwords and
// session data), and the offset at which the parser stopped. On a thread
// inside a ScopedParseLogRoute the line names the route and the length only.
std::string ParseFailureText(const std::string& text, const char* stop);

// While one lives, texts that do not parse on this thread are request bodies
// of `route`: a body can carry a password from its first byte on, so their
// lines name the route and the length, never a byte of the text. Scopes
// nest; the route text must outlive the scope.
class ScopedParseLogRoute {
public:
    explicit ScopedParseLogRoute(const char* route);
    ~ScopedParseLogRoute();
    ScopedParseLogRoute(const ScopedParseLogRoute&) = delete;
    ScopedParseLogRoute& operator=(const ScopedParseLogRoute&) = delete;

private:
    const char* m_previous;
};
// The line about a text without the wrapper member named by the type name.
std::string WrapperMissingText(const char* typeName);

// Parses a whole text. Null for an empty text (with `failure` empty) and for
// one that is not JSON (with `failure` set to its line, for the caller to
// log). The caller deletes the tree.
cJSON* ParseText(const std::string& text, std::string& failure);

// Writes `text` as an error line of logger "default" from `site`.
void LogErrorAt(const LogSite& site, const std::string& text);

// The steps of TParseJSONStr for any body: parse `text`, find the member named
// `typeName` ignoring letter case and hand it to `parse`; a failure is logged
// from `site`.
bool ParseWrappedText(const std::string& text, const char* typeName, void (*parse)(void* body, const cJSON* member),
                      void* body, const LogSite& site);

// The text of TBuildJSONStr: `built` (owned) under the member `typeName`,
// printed formatted; a null `built` leaves the wrapper object empty.
std::string BuildWrappedText(const char* typeName, cJSON* built);

} // namespace detail

// Reads `body` from a text of the form {"<body.GetTypeName()>": {...}}; the
// wrapper member is found ignoring letter case. False (and the body unchanged)
// for an empty text, a text that is not JSON or a missing wrapper member.
template <class Body>
bool TParseJSONStr(Body& body, const std::string& text)
{
    return detail::ParseWrappedText(
        text, body.GetTypeName(), [](void* b, const cJSON* member) { static_cast<Body*>(b)->Parse(member); }, &body,
        PROTOCOL_LOG_SITE);
}

// The text that TParseJSONStr reads: {"<body.GetTypeName()>": {...}},
// printed formatted (one member per line, tab indents).
template <class Body>
std::string TBuildJSONStr(const Body& body)
{
    return detail::BuildWrappedText(body.GetTypeName(), body.Build());
}

} // namespace protocol
