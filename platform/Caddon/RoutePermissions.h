#pragma once

// What the last step of the session check requires of each route: a session
// only, a function of module 1, or a check the route's handler makes itself
// (the user routes, whose rights depend on the target user's rank).

#include "Common/Protocol/Contract/RouteTable.h"

namespace caddon {

struct RoutePermission {
    enum class Kind {
        Unlisted,    // no entry: refused, so a route never runs unchecked
        SessionOnly, // a valid session is enough
        Function,    // the session's user must hold `func`
        Handler,     // the handler applies its function and rank rules
    };
    Kind kind = Kind::Unlisted;
    int func = 0; // module 1 function number, for Kind::Function
};

RoutePermission PermissionOf(const protocol::routes::Route& route);

} // namespace caddon
