#pragma once

#include <string>

namespace orvek::backend {

// Who sent a request, as the access token says. Anonymous callers (the anon
// key or no token) carry no ids. The token's role claim is left out on
// purpose: what a member may do is read from the database on each request
// (backend/rights/member_access.h).
struct Caller
{
    bool authenticated = false;
    std::string userId;
    std::string memberId;
    std::string storeId;
    std::string sessionId;
    std::string phone;

    bool anonymous() const { return !authenticated; }
    bool hasStore() const { return authenticated && !storeId.empty(); }
};

} // namespace orvek::backend
