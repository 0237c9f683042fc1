#pragma once

// Header-only: it needs the application library, which the suites that
// include it link.
#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"

#include <string>
#include <vector>

namespace orvek::test {

// Signs the client in with a PIN as a new member of the store whose role grants
// exactly `granted`, and registers that member's PermissionController with its flags loaded.
inline PermissionController *signInGranted(TestBackend &backend, BackendClient &client,
                                           const TestBackend::Member &ofStore, const std::vector<std::string> &granted)
{
    const std::string role = makeRole(backend, ofStore.storeId, granted);
    const auto other = backend.addMember(ofStore, role);
    signInWithPin(backend, client, other);
    auto *permissions = ControllerRegistry::instance().put(new PermissionController(RoleServices(client)));
    awaitTask(permissions->fetchStoreOwners());
    return permissions;
}

// The PermissionController a test registered, taken out of the registry again when
// it goes: the suites after the test find the registry as it was.
class RegisteredRights
{
public:
    explicit RegisteredRights(PermissionController *controller) : controller(controller) {}
    ~RegisteredRights() { ControllerRegistry::instance().remove<PermissionController>(); }
    RegisteredRights(const RegisteredRights &) = delete;
    RegisteredRights &operator=(const RegisteredRights &) = delete;

    PermissionController *const controller;
};

// Registers the PermissionController of the store's owner, signed in on the client,
// its flags loaded: the owner holds every right, and the staff screens offer it all.
inline RegisteredRights registerOwnersRights(TestBackend &backend, const TestBackend::Member &owner)
{
    TestBackend::Member withRole = owner;
    withRole.roleId = grantRole(backend, owner, {});
    openMemberSession(BackendClient::instance(), withRole, true);
    auto *permissions =
        ControllerRegistry::instance().put(new PermissionController(RoleServices(BackendClient::instance())));
    awaitTask(permissions->fetchStoreOwners());
    return RegisteredRights(permissions);
}

} // namespace orvek::test
