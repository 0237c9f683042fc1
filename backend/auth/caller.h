#pragma once

#include <string>

namespace orvek::backend {

// Who sent a request, as the access token says. Anonymous callers (the anon
// key or no token) carry no ids.
struct Caller
{
    bool authenticated = false;
    std::string userId;
    std::string memberId;
    std::string storeId;
    std::string roleId;
    std::string sessionId;
    std::string phone;

    bool anonymous() const { return !authenticated; }
    bool hasStore() const { return authenticated && !storeId.empty(); }
};

} // namespace orvek::backend
