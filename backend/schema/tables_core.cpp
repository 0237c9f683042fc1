#include "backend/schema/table_groups.h"
#include "backend/rights/store_member_rules.h"

namespace orvek::backend::schema {

// Stores, their members and their regional settings.
std::vector<Table> coreTables()
{
    Table stores{.name = "stores",
                 .columns = {uuidKey(), uuid("brand_id"), text("name").naming(names::NameKind::Store), text("location"),
                             text("signup_source"), createdAt(), json("metadata"), json("legal_name"),
                             text("tax_id"), text("address"), text("phone"), json("email"),
                             timestamp("updated_at").defaultNow()},
                 .storeColumn = "id",
                 // Made by onboarding; removed only by "delete_account", which proves the owner's phone.
                 .rights = rights::tableRights(rights::anyMember(), rights::nobody(), rights::code("store.settings.edit"),
                                               rights::nobody())};

    Table members{.name = "store_members",
                  .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"),
                              uuid("user_id"), text("phone"), text("code"), text("display_name").naming(names::NameKind::Member),
                              text("role"), uuid("role_id"), boolean("is_active").defaults(true),
                              boolean("is_owner").defaults(false), text("pin_hash").secret(),
                              createdAt(), timestamp("updated_at").defaultNow(),
                              // Find the member by phone and PIN (auth/member_pins.h): the
                              // lookup is the older kind, kept until the member's next right PIN.
                              text("pin_lookup").secret(), text("pin_key").secret()},
                  .indexes = {{"store_id"}, {"user_id"}, {"pin_lookup"}, {"pin_key"}},
                  // Members are made and changed by the member calls, which check the role's
                  // store, keep the owner and the caller active and hash the PIN; over REST
                  // a member row can only be removed.
                  .rights = rights::tableRights(rights::anyMember(), rights::nobody(), rights::nobody(),
                                                rights::code("users.delete"))
                                .withRowGuard(rights::guardStoreMember)};

    Table settings{
        .name = "store_settings",
        .columns = {uuidKey(), uuid("store_id").required().ref("stores", "CASCADE"), text("tax_id"),
                    text("address"), text("logo_url"), text("receipt_footer"), createdAt(),
                    timestamp("updated_at").defaultNow(), json("metadata").defaults(nlohmann::ordered_json::object()),
                    text("time_zone"), text("locale"), text("integer_format"), text("double_format"),
                    text("currency_format"), text("percent_format"), text("date_format"),
                    text("time_format"), text("datetime_format"), text("currency_code"),
                    boolean("use_financial_year_counters").defaults(false), integer("fy_start_month"),
                    integer("default_codepage")},
        .uniques = {{"store_settings_store_id_key", {"store_id"}}},
        // The localisation screen writes only the regional settings.
        .rights = rights::tableRights(rights::anyMember(), rights::code("store.settings.edit"),
                                      rights::code("store.settings.edit"), rights::code("store.settings.edit"))
                      .orWhenOnly({"time_zone", "locale", "integer_format", "double_format", "currency_format",
                                   "percent_format", "date_format", "time_format", "datetime_format", "currency_code"},
                                  rights::code("localisation.edit"))};

    return {stores, members, settings};
}

} // namespace orvek::backend::schema
