// Every named thing of a store is held to the one name rule whoever writes it:
// blank and overlong names are refused with nothing stored, names are kept
// trimmed, and where a kind is looked up by name a second name that differs only
// in case is refused under the key the editors map to their name field.
#include "../member_fixture.h"

#include "names/name_kinds.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using orvek::names::NameKind;
using Json = nlohmann::ordered_json;

namespace name_rule_rest_test {

// Sends names through the table endpoints as a store member, then checks both the HTTP answer and
// what direct SQL finds stored. One table of kinds drives the first two tests: each entry says
// where a kind keeps its name, what else an insert sends and which unique key, if one applies,
// guards the name. The fixture's helpers turn an entry into a request or a query, and the
// remaining tests write to tax_configurations and stores directly. Rows pile up within a test, so
// refusals are judged against a row count taken before them.
struct NamedKind
{
    const char *table;
    const char *column;
    NameKind kind;
    Json otherColumns; // "code" gets a fresh value for every row
    const char *uniqueKey; // "" where two rows may share a name
};

// Table and column names are spliced into URLs and SQL, so each must be a plain identifier.
// portion_types and restaurant_tables keep the name in "label", which is why the helpers go by the
// entry's column.
const std::vector<NamedKind> &namedKinds()
{
    static const std::vector<NamedKind> kinds = {
        {"product_categories", "name", NameKind::Category, Json::object(), "product_categories_store_id_name_key"},
        {"products", "name", NameKind::Product, {{"price", 10}}, "products_store_id_name_key"},
        {"tax_configurations", "name", NameKind::Tax, {{"rate", 5}}, "tax_configurations_store_id_name_key"},
        {"store_roles", "name", NameKind::Role, Json::object(), "store_roles_store_id_name_key"},
        {"price_lists", "name", NameKind::PriceList, {{"code", ""}}, "price_lists_store_id_name_key"},
        {"portion_types", "label", NameKind::PortionType, {{"code", ""}}, "portion_types_store_id_label_key"},
        {"customers", "name", NameKind::Customer, Json::object(), ""},
        {"restaurant_floors", "name", NameKind::Floor, Json::object(), ""},
        {"restaurant_tables", "label", NameKind::RestaurantTable, {{"code", ""}}, ""},
        {"cash_drawers", "name", NameKind::CashDrawer, Json::object(), ""},
    };
    return kinds;
}

class NamedKinds : public MemberFixture
{
protected:
    // Asks for the stored row back, because the tests read the new id from the first element of
    // the answer. No store_id is sent, so the backend has to supply the member's own.
    HttpResult insert(const NamedKind &kind, const std::string &name)
    {
        Json row = kind.otherColumns;
        // The counter goes up before use, giving C1, C2 and so on, and a refused insert uses up
        // its number too. With no code repeated, a conflict cannot be blamed on the code.
        if (row.contains("code"))
            row["code"] = "C" + std::to_string(++codes_);
        row[kind.column] = name;
        return http->post(QString::fromStdString(std::string("/rest/v1/") + kind.table), row,
                          {{"Prefer", "return=representation"}});
    }

    // Asks for no representation, so success is 204 and the new name has to be read through
    // storedName.
    HttpResult rename(const NamedKind &kind, const std::string &id, const std::string &name)
    {
        return http->patch(QString::fromStdString(std::string("/rest/v1/") + kind.table + "?id=eq." + id),
                           Json{{kind.column, name}});
    }

    std::int64_t rowsOf(const NamedKind &kind)
    {
        return backend.sql(std::string("SELECT COUNT(*) AS n FROM ") + kind.table + " WHERE store_id = ?",
                           {shop.storeId})[0]["n"].get<std::int64_t>();
    }

    // The alias lets one lookup serve the "label" kinds too. The first row is taken unchecked, so
    // the id must belong to a stored row.
    std::string storedName(const NamedKind &kind, const std::string &id)
    {
        return backend.sql(std::string("SELECT ") + kind.column + " AS name FROM " + kind.table + " WHERE id = ?",
                           {id})[0]["name"].get<std::string>();
    }

private:
    int codes_ = 0;
};

struct Fault
{
    const char *what;
    std::string name;
    int status;
    const char *code;
    const char *message; // part of the refusal's message; the column's name is put before it
};

TEST_F(NamedKinds, BlankAndOverlongNamesAreRefusedAndNothingIsStored)
{
    for (const NamedKind &kind : namedKinds()) {
        SCOPED_TRACE(kind.table);
        // Asked of the rule itself, so the longest fitting name and the one a character longer
        // follow the bound if it changes.
        const std::size_t longest = orvek::names::longestName(kind.kind);
        const std::vector<Fault> faults = {
            {"empty", "", 400, "23514", "_not_blank"},
            {"zero-width space, no-break space, word joiner", "\u200B\u00A0\u2060", 400, "23514", "_not_blank"},
            {"Hangul filler and braille blank", "\u3164\u2800", 400, "23514", "_not_blank"},
            {"a combining mark alone", "\u0301", 400, "23514", "_not_blank"},
            {"a variation selector alone", "\uFE0F", 400, "23514", "_not_blank"},
            {"the object replacement character alone", "\uFFFC", 400, "23514", "_not_blank"},
            {"a null notehead alone", "\U0001D159", 400, "23514", "_not_blank"},
            {"300 characters", std::string(300, 'W'), 400, "22001", "\": at most "},
            {"one over the bound", std::string(longest + 1, 'W'), 400, "22001", "\": at most "},
        };
        const std::int64_t before = rowsOf(kind);
        for (const Fault &fault : faults) {
            SCOPED_TRACE(fault.what);
            const HttpResult answer = insert(kind, fault.name);
            EXPECT_EQ(answer.status, fault.status) << answer.body.toStdString();
            EXPECT_EQ(answer.json()["code"], fault.code);
            const std::string message = answer.json()["message"].get<std::string>();
            // The column comes first in the text searched for: a blank product must yield
            // "name_not_blank", a blank portion type "label_not_blank".
            EXPECT_NE(message.find(std::string(kind.column) + fault.message), std::string::npos) << message;
        }
        EXPECT_EQ(rowsOf(kind), before) << "nothing of a refused name is stored";

        // A fitting name is kept without its invisible ends, and may not be renamed to a blank.
        const HttpResult kept = insert(kind, "\u00A0 " + std::string(longest, 'K') + "\u200B");
        // With its blanks the name sent is longest + 3 characters, so a 201 shows that length is
        // measured after trimming. A failure ends the test here, as the next line reads the id
        // from the body.
        ASSERT_EQ(kept.status, 201) << kept.body.toStdString();
        const std::string id = kept.json()[0]["id"].get<std::string>();
        EXPECT_EQ(storedName(kind, id), std::string(longest, 'K'));
        EXPECT_EQ(rename(kind, id, "\u2800").status, 400);
        EXPECT_EQ(rename(kind, id, std::string(300, 'K')).status, 400);
        EXPECT_EQ(storedName(kind, id), std::string(longest, 'K'));
    }
}

TEST_F(NamedKinds, ANameThatDiffersOnlyInCaseIsRefusedWhereTheKindIsLookedUpByName)
{
    for (const NamedKind &kind : namedKinds()) {
        SCOPED_TRACE(kind.table);
        // Sets the expectation for this pass. Kinds without a unique key must accept the same
        // twins, which catches a rule applied too widely.
        const bool unique = std::string(kind.uniqueKey).size() > 0;
        const HttpResult first = insert(kind, "GST 5%");
        ASSERT_EQ(first.status, 201) << first.body.toStdString();
        // Each spelling gives the key of "GST 5%": case is folded, the zero-width space vanishes,
        // blanks around are trimmed and a no-break space counts as a space.
        const struct
        {
            const char *what;
            std::string name;
        } twins[] = {
            {"lower case", "gst 5%"},
            {"a zero-width space inside and blanks around", " Gst\u200B 5% "},
            {"a no-break space for the space", "GST\u00A05%"},
        };
        for (const auto &twin : twins) {
            SCOPED_TRACE(twin.what);
            const std::int64_t before = rowsOf(kind);
            const HttpResult answer = insert(kind, twin.name);
            if (!unique) {
                EXPECT_EQ(answer.status, 201) << "two customers, floors or tables may share a name";
                continue;
            }
            EXPECT_EQ(answer.status, 409) << answer.body.toStdString();
            // 23505 is PostgreSQL's SQLSTATE for a unique violation on whichever key, so the
            // message is also searched for the key that guards the name.
            EXPECT_EQ(answer.json()["code"], "23505");
            EXPECT_NE(answer.json()["message"].get<std::string>().find(kind.uniqueKey), std::string::npos)
                << answer.body.toStdString();
            EXPECT_EQ(rowsOf(kind), before);
        }
        // Renaming another row into the twin is refused alike; its own name in
        // another case is a rename, not a clash.
        const HttpResult other = insert(kind, "Milk 1L");
        ASSERT_EQ(other.status, 201) << other.body.toStdString();
        const std::string otherId = other.json()[0]["id"].get<std::string>();
        EXPECT_EQ(rename(kind, otherId, "gst 5%").status, unique ? 409 : 204);
        // For a unique kind the row is still "Milk 1L" here. "MILK 1L" gives the same key, but no
        // other row holds it, so nothing clashes.
        EXPECT_EQ(rename(kind, otherId, "MILK 1L").status, 204);
        if (unique) {
            EXPECT_EQ(storedName(kind, otherId), "MILK 1L");
        }
    }
}

// Both clients speak to one backend, so the two rows land in the same table with names that fold
// alike; the store is what keeps them apart.
TEST_F(NamedKinds, TheSameNameInAnotherStoreIsNoClash)
{
    const auto otherShop = backend.createStoreWithMember("Shop B");
    auto otherHttp = backend.clientFor(otherShop);
    ASSERT_EQ(http->post("/rest/v1/tax_configurations", {{"name", "GST 5%"}, {"rate", 5}}).status, 201);
    EXPECT_EQ(otherHttp->post("/rest/v1/tax_configurations", {{"name", "gst 5%"}, {"rate", 5}}).status, 201);
}

TEST_F(NamedKinds, AnUpsertOnTheNameMeetsTheRowNamedAlike)
{
    ASSERT_EQ(http->post("/rest/v1/tax_configurations", {{"name", "GST 5%"}, {"rate", 5}}).status, 201);
    // The conflict target names the written column, yet the match has to be made on the folded
    // name for "gst 5%" to meet the stored "GST 5%".
    const HttpResult merged = http->post("/rest/v1/tax_configurations?on_conflict=store_id,name",
                                         {{"name", "gst 5%"}, {"rate", 6}},
                                         {{"Prefer", "resolution=merge-duplicates,return=representation"}});
    EXPECT_EQ(merged.status, 201) << merged.body.toStdString();
    const auto rows = backend.sql("SELECT name, rate FROM tax_configurations WHERE store_id = ?", {shop.storeId});
    ASSERT_EQ(rows.size(), 1u);
    // Merging replaces the spelling along with the rate, so the later way of writing the name
    // wins.
    EXPECT_EQ(rows[0]["name"], "gst 5%");
    EXPECT_EQ(rows[0]["rate"], 6.0);
}

TEST_F(NamedKinds, TheStoresNameFollowsTheRuleToo)
{
    const QString storeRow = QString::fromStdString("/rest/v1/stores?id=eq." + shop.storeId);
    const auto patch = [&](const std::string &name) { return http->patch(storeRow, Json{{"name", name}}); };
    for (const std::string &blank : {"\u200B\u00A0\u2060", "\uFFFC", "\U0001D159"}) {
        SCOPED_TRACE(blank);
        EXPECT_EQ(patch(blank).status, 400);
    }
    EXPECT_EQ(patch(std::string(300, 'S')).status, 400);
    EXPECT_EQ(backend.sql("SELECT name FROM stores WHERE id = ?", {shop.storeId})[0]["name"], "Shop A");
    EXPECT_EQ(patch("\u3000Corner Shop\u200B").status, 204);
    EXPECT_EQ(backend.sql("SELECT name FROM stores WHERE id = ?", {shop.storeId})[0]["name"], "Corner Shop");
}

} // namespace name_rule_rest_test
