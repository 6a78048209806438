#pragma once

// Finds the route of a request on the shared route table. A POST with
// MT=GET or MT=DELETE is dispatched on the tunnelled method; a GET counts as
// MT=GET. Literal segments are matched before placeholder segments, so
// "devices/refresh" is never read as "devices/{dev}".

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Common/Protocol/Contract/RouteTable.h"
#include "platform/Caddon/ServiceTypes.h"

namespace caddon {

// The literal query parser: split at "&", then at the first "="; only %XX
// is decoded ("+" stays "+", a bad escape stays as written).
std::vector<std::pair<std::string, std::string>> ParseQuery(const std::string& query);
// %XX decoding of one text, "+" kept.
std::string PercentDecode(const std::string& text);

struct RouteMatch {
    // Points into the router's own copy of kAllRoutes (the table is a
    // constexpr array, one copy per translation unit): compare routes by
    // path and method, not by address. Two entries of one shape and method
    // (channel by number, channel by GUID) match as the first of them.
    const protocol::routes::Route* route = nullptr; // null: no route
    std::vector<std::string> params;                // placeholder values, decoded
};

class CRouter {
public:
    // Built once from protocol::routes::kAllRoutes.
    CRouter();
    ~CRouter();
    // `path` is the request path as sent (with kPathPrefix); `method` the
    // tunnelled method (1, 2, 3). A path that names a route under another
    // method gives no match (answered 404 like an unknown path).
    RouteMatch Match(const std::string& path, int method) const;
    // 1, 2 or 3 from the wire method and the query ("MT" key); 0 when the
    // wire method is neither GET nor POST.
    static int TunnelledMethod(const HttpRequest& request);

private:
    struct Entry;
    std::vector<Entry> m_entries;
    // Paths without placeholders, by their text after the prefix: such a
    // path, matched whole, is always the best shape, so most requests are
    // found with one lookup and no splitting.
    std::map<std::string, std::vector<const Entry*>, std::less<>> m_literalPaths;
};

} // namespace caddon
