#include "backend/schema/table_groups.h"

namespace orvek::backend::schema {

// A PIN change is allowed only to a session that has just proved the phone with
// a reset code: one grant per auth user, short-lived and used once.
std::vector<Table> signupTables()
{
    Table pinResets{.name = "auth_pin_resets",
                    .columns = {text("user_id").required(), text("phone").required(),
                                integer("expires_at").required(), boolean("used").defaults(false)},
                    .primaryKey = {"user_id"},
                    .access = Access::Private};
    return {pinResets};
}

} // namespace orvek::backend::schema
