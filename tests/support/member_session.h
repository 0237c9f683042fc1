#pragma once

// Header-only: it needs the application library, which the suites that
// include it link.
#include "core/session/session.h"
#include "people/screens/login/models/login_model.h"
#include "people/services/login_service.h"
#include "people/services/signed_in_session.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"

#include <stdexcept>

namespace orvek::test {

// The client's session for a member whose client already holds the member's tokens,
// as a sign-in would make it: its store, its member, its role. No rights are
// listed: the owner passes every rule, anyone else none.
inline Session &openMemberSession(BackendClient &client, const TestBackend::Member &member, bool owner)
{
    SessionDetails details{QString::fromStdString(member.storeId), QString::fromStdString(member.userId),
                           QString::fromStdString(member.memberId), QString::fromStdString(member.roleId), owner, {}};
    return Session::open(client, std::move(details));
}

// Signs the member in on the client with a PIN, as the sign-in screen does, and opens
// the session the backend's answer describes: its rights are those the backend gave.
inline Session &signInWithPin(TestBackend &backend, BackendClient &client, const TestBackend::Member &member)
{
    static constexpr auto pin = "246810";
    setKeyedMemberPin(backend, member, pin);
    LoginService service(client);
    const PinSignIn answer = awaitTask(service.loginWithPin(QString::fromStdString(member.phone), QString::fromLatin1(pin)));
    if (!answer.model)
        throw std::runtime_error("the PIN sign-in was refused");
    return Session::open(client, sessionDetailsOf(*answer.model));
}

} // namespace orvek::test
