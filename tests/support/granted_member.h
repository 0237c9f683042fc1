#pragma once

// Header-only: it needs the application library, which the suites that
// include it link.
#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/signin_seed.h"
#include "support/test_backend.h"

#include <string>
#include <vector>

namespace orvek::test {

// Signs the client in as a new member of the store whose role grants exactly
// `granted`, and registers that member's PermissionController with its flags loaded.
inline PermissionController *signInGranted(TestBackend &backend, BackendClient &client,
                                           const TestBackend::Member &ofStore, const std::vector<std::string> &granted)
{
    const std::string role = makeRole(backend, ofStore.storeId, granted);
    const auto other = backend.addMember(ofStore, role);
    awaitTask(client.auth().setSession(QString::fromStdString(other.refreshToken)));
    awaitTask(SecureStorage::saveRoleId(QString::fromStdString(role)));
    auto *permissions = ControllerRegistry::instance().put(new PermissionController(RoleServices(&client)));
    awaitTask(permissions->fetchUserAndRole());
    return permissions;
}

} // namespace orvek::test
