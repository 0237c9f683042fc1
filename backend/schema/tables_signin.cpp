#include "backend/rights/role_rules.h"
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Roles, their grants and the permission catalogue they name; and what slows
// wrong PINs down: the counts, the known terminals, the lookup secret's check.
std::vector<Table> signinTables()
{
    Table roles{.name = "store_roles",
                .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), uuid("auth_role_id"),
                            text("code"), text("name").naming(names::NameKind::Role), text("description"), createdAt(),
                            nameKeyOf("name")},
                .uniques = {{"store_roles_store_id_name_key", {"store_id", "name_key"}}},
                .indexes = {{"store_id"}},
                .rights = rights::managedBy("roles").withRowGuard(rights::guardStoreRole)};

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
                     rights::anyOf({"roles.create", "roles.edit", "roles.delete", "roles.permissions.manage"}))
                               .withRowGuard(rights::guardRoleGrant)};

    // Wrong PINs, counted per bucket: a known terminal's own, or for every
    // terminal without one the phone's and the caller's (auth/sign_in_gate.h).
    // A bucket is full again at "next_free_at" (seconds); "last_failed_at" is
    // when it last counted a wrong PIN, so that a count made before the clock
    // went back can be told apart and counted as made now.
    Table pinThrottle{.name = "auth_pin_throttle",
                      .columns = {text("bucket").required(), integer("next_free_at").defaults(0),
                                  integer("last_failed_at")},
                      .primaryKey = {"bucket"},
                      .access = Access::Private,
                      .indexes = {{"next_free_at"}}};

    // Terminals where a member signed in: each keeps a token the backend issued
    // (kept here only as a keyed hash) that belongs to that member on that
    // terminal ("terminal_id" stays whoever signs in there next). The token
    // ends with its member's membership, deactivation or signing out of every
    // terminal ("revoked_at"); the row, and what its terminal counted, stay
    // while the member does.
    Table devices{.name = "auth_sign_in_devices",
                  .columns = {uuidKey(), text("token_hash").required(), text("phone").required(), createdAt(),
                              integer("last_used_at").defaults(0), uuid("member_id").ref("store_members", "CASCADE"),
                              uuid("terminal_id"), integer("revoked_at")},
                  .uniques = {{"auth_sign_in_devices_token_hash_key", {"token_hash"}}},
                  .access = Access::Private,
                  .indexes = {{"phone"}, {"member_id"}}};

    // What the data directory's keyed values were made with: the check of the
    // lookup secret, and the salt and cost of the PIN keys (auth/pin_keys.h).
    Table keyChecks{.name = "auth_key_checks",
                    .columns = {text("name").required(), text("value").required()},
                    .primaryKey = {"name"},
                    .access = Access::Private};

    return {roles, permissions, grants, pinThrottle, devices, keyChecks};
}

} // namespace orvek::backend::schema
