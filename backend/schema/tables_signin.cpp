#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Roles, their grants and the permission catalogue they name; and the count of
// wrong PINs per phone that slows sign-in down.
std::vector<Table> signinTables()
{
    Table roles{.name = "store_roles",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), uuid("auth_role_id"),
                            text("code"), text("name"), text("description"), createdAt()},
                .indexes = {{"store_id"}},
                .rights = rights::managedBy("roles")};

    Table permissions{.name = "auth_permissions",
                      .columns = {uuidKey(), text("code").required(), text("name"), text("description"),
                                  createdAt()},
                      .uniques = {{"auth_permissions_code_key", {"code"}}},
                      .access = Access::Catalogue};

    // Grants carry their store so that one store never reads or changes another's,
    // although clients find them by role alone.
    Table grants{.name = "store_role_permissions",
                 .columns = {uuid("store_role_id").required().ref("store_roles", "CASCADE"),
                             uuid("permission_id").required().ref("auth_permissions", "CASCADE"),
                             boolean("allowed").defaults(true), createdAt(),
                             uuid("store_id").required().ref("stores", "CASCADE")},
                 .primaryKey = {"store_role_id", "permission_id"},
                 .indexes = {{"store_id"}},
                 // The role editor replaces a role's grants when it creates or edits the
                 // role, and drops them when it deletes the role.
                 .rights = rights::tableRights(
                     rights::anyMember(), rights::anyOf({"roles.create", "roles.edit", "roles.permissions.manage"}),
                     rights::anyOf({"roles.edit", "roles.permissions.manage"}),
                     rights::anyOf({"roles.create", "roles.edit", "roles.delete", "roles.permissions.manage"}))};

    Table pinAttempts{.name = "auth_pin_attempts",
                      .columns = {text("phone").required(), integer("failures").defaults(0),
                                  integer("next_attempt_at").defaults(0)},
                      .primaryKey = {"phone"},
                      .access = Access::Private};

    return {roles, permissions, grants, pinAttempts};
}

} // namespace orvek::backend::schema
