/*
 * Declares the tables that sign-in state rests on, linked by cascading foreign keys: deleting a
 * user takes its sessions along, and deleting a session takes its refresh tokens. One-time codes
 * stand apart, tied to a phone number and a purpose instead of a user row.
 */
#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// Auth users, sessions, refresh tokens and one-time codes. Private: only the
// auth endpoints and server functions reach them.
std::vector<Table> authTables()
{
    Table users{.name = "auth_users",
                .columns = {uuidKey(), text("phone"), createdAt(), timestamp("updated_at").defaultNow(),
                            timestamp("last_sign_in_at")},
                .uniques = {{"auth_users_phone_key", {"phone"}}},
                .access = Access::Private};

    // Only "user_id" is a foreign key here; the member, store and role ids are plain values, so
    // deleting those rows does not cascade to the session.
    Table sessions{.name = "auth_sessions",
                   .columns = {uuidKey(), uuid("user_id").ref("auth_users", "CASCADE"), uuid("member_id"),
                               uuid("store_id"), uuid("role_id"), createdAt(), timestamp("revoked_at")},
                   .access = Access::Private,
                   .indexes = {{"user_id"}}};

    Table refreshTokens{.name = "auth_refresh_tokens",
                        .columns = {uuidKey(), text("token_hash").required(),
                                    uuid("session_id").required().ref("auth_sessions", "CASCADE"),
                                    boolean("revoked").defaults(false), createdAt()},
                        .uniques = {{"auth_refresh_tokens_token_hash_key", {"token_hash"}}},
                        .access = Access::Private,
                        .indexes = {{"session_id"}}};

    // The index is not a unique key, so one phone and purpose can have several codes at once.
    Table otps{.name = "auth_otps",
               .columns = {uuidKey(), text("phone").required(), text("purpose").required(),
                           text("code_hash").required(), timestamp("expires_at").required(),
                           integer("attempts").defaults(0), boolean("used").defaults(false), createdAt()},
               .access = Access::Private,
               .indexes = {{"phone", "purpose"}}};

    // Referenced tables come first, as tables() promises.
    return {users, sessions, refreshTokens, otps};
}

} // namespace orvek::backend::schema
