// Who in a store may do what: every store table's operations and every
// procedure and server function, tried with real tokens by the store's owner,
// a cashier whose role grants "pos.sale" only, a member whose role holds
// exactly the needed code, and one whose role holds a neighbouring code.
// Tables nobody lists below are tried against their own declaration, and a
// table, procedure or function without one fails the first test.
#include "../bills/bill_fixture.h"
#include "rights_crew.h"
#include "support/signin_seed.h"

#include "backend/auth/pin_hash.h"
#include "backend/rpc/registry.h"
#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"
#include "backend/seed/seed_permissions.h"

#include <QRegularExpression>

#include <functional>
#include <map>

using namespace orvek::test;
namespace schema = orvek::backend::schema;
namespace rights = orvek::backend::rights;

namespace {

// What one operation needs, as this suite expects it.
struct Need
{
    // Nobody refuses even the owner, while AnyMember lets in a member whose role grants nothing.
    // The codes and the neighbour mean something only for Codes.
    enum class Kind { AnyMember, Codes, Nobody };
    // This default is what makes the empty braces in member() mean open to any member, so changing
    // it would silently change those expectations.
    Kind kind = Kind::AnyMember;
    std::vector<std::string> codes; // each one alone suffices
    // Must not be one of the codes itself: attemptsFor expects a member holding only this code to
    // be refused.
    std::string neighbour;          // a code close to them that does not
};

Need member() { return {}; }
Need nobody() { return {Need::Kind::Nobody, {}, {}}; }
// List alternatives here, not a combination: attemptsFor makes one try per code, with a role
// holding that code alone, and expects each of them to succeed. The neighbour should be the
// likeliest mix-up, such as the edit code where create is needed, so that a check on the wrong
// code shows.
Need needs(std::vector<std::string> codes, std::string neighbour)
{
    return {Need::Kind::Codes, std::move(codes), std::move(neighbour)};
}

enum class Op { Select, Insert, Update, Delete, Upsert };
// EveryStoreTableOperation walks this array, so an operation added to the enum is tried only once
// it stands here too, and it then needs its own case in opName, needFor and the request switch of
// tryTable.
constexpr Op kOps[] = {Op::Select, Op::Insert, Op::Update, Op::Delete, Op::Upsert};
const char *opName(Op op)
{
    switch (op) {
    case Op::Select: return "select";
    case Op::Insert: return "insert";
    case Op::Update: return "update";
    case Op::Delete: return "delete";
    case Op::Upsert: return "upsert";
    }
    return "";
}

// Select, insert, update, delete, and an upsert that meets an existing row.
struct TableNeeds
{
    // Compared with the schema's table name by declaredNeeds. A row built from a table's own
    // declaration leaves it empty, since nothing looks it up again.
    const char *table;
    // The upsert is kept apart from the insert because it lands on a row that is already there, so
    // it is expected to need the right to change and not the right to create.
    Need select, insert, update, remove, upsert;
};

// Builds the usual create, edit and delete split from a code family. For "roles", an insert needs
// roles.create and is refused with roles.edit, an update needs roles.edit and is refused with
// roles.create, and a delete needs roles.delete and is refused with roles.edit. The upsert repeats
// the update's pair. Reading stays open to any member.
TableNeeds managed(const char *table, const std::string &family)
{
    const std::string create = family + ".create", edit = family + ".edit", remove = family + ".delete";
    return {table, member(), needs({create}, edit), needs({edit}, create), needs({remove}, edit), needs({edit}, create)};
}

// For tables where a single need covers insert, update, delete and upsert alike. With nobody() as
// the write need, the table can be read through the API but not written, even by the owner.
TableNeeds same(const char *table, Need select, Need write)
{
    return {table, std::move(select), write, write, write, write};
}

// The expectations are written out by hand instead of being read from the schema, so a declaration
// loosened or tightened by mistake disagrees with this list and fails. Changing a listed table's
// rights on purpose therefore means changing its row here as well.
const std::vector<TableNeeds> &tableNeeds()
{
    const std::vector<std::string> productEditors = {"catalog.product.create", "catalog.product.edit"};
    // Built once, on the first call, and shared from then on; callers get a const reference and
    // declaredNeeds copies the row it wants. One row per table is enough, as the first match wins.
    static const std::vector<TableNeeds> all = {
        {"stores", member(), nobody(), needs({"store.settings.edit"}, "store.settings.view"), nobody(),
         needs({"store.settings.edit"}, "store.settings.view")},
        // Made and changed by the member calls only; removed with the users right.
        {"store_members", member(), nobody(), nobody(), needs({"users.delete"}, "users.edit"), nobody()},
        same("store_settings", member(), needs({"store.settings.edit"}, "localisation.edit")),
        managed("store_roles", "roles"),
        {"store_role_permissions", member(),
         needs({"roles.create", "roles.edit", "roles.permissions.manage"}, "roles.delete"),
         needs({"roles.edit", "roles.permissions.manage"}, "roles.create"),
         needs({"roles.create", "roles.edit", "roles.delete", "roles.permissions.manage"}, "roles.view"),
         needs({"roles.edit", "roles.permissions.manage"}, "roles.create")},
        managed("tax_configurations", "tax.settings"),
        managed("store_payment_methods", "store.payment_method"),
        same("loyalty_earn_rules", member(), needs({"store.settings.edit"}, "store.settings.view")),
        managed("product_categories", "catalog.category"),
        managed("price_lists", "price_list"),
        managed("portion_types", "catalog.portion"),
        managed("products", "catalog.product"),
        same("product_prices", member(), needs(productEditors, "catalog.product.delete")),
        same("product_portion_types", member(), needs(productEditors, "catalog.product.delete")),
        same("product_printer_numbers", member(), needs(productEditors, "catalog.product.delete")),
        {"customers", member(), needs({"customer.create", "pos.customer.attach"}, "customer.edit"),
         needs({"customer.edit"}, "customer.create"), needs({"customer.delete"}, "customer.edit"),
         needs({"customer.edit"}, "customer.create")},
        {"loyalty_memberships", member(), needs({"customer.edit"}, "customer.create"),
         needs({"customer.edit"}, "customer.create"), needs({"customer.delete"}, "customer.edit"),
         needs({"customer.edit"}, "customer.create")},
        same("cash_sequences", member(), nobody()),
        same("bills", member(), nobody()),
        same("bill_line_items", member(), nobody()),
        same("payments", member(), nobody()),
        managed("store_printer_templates", "print_template"),
        same("held_bills", member(), member()),
        same("zatca_csr_schema_cache", needs({"integration.zatca.view", "integration.zatca.configure"}, "integration.zatca.sync"),
             needs({"integration.zatca.configure"}, "integration.zatca.view")),
        same("zatca_store_config", needs({"integration.zatca.view", "integration.zatca.configure"}, "integration.zatca.sync"),
             needs({"integration.zatca.configure"}, "integration.zatca.view")),
        same("zatca_store_csr_data", needs({"integration.zatca.view", "integration.zatca.configure"}, "integration.zatca.sync"),
             needs({"integration.zatca.configure"}, "integration.zatca.view")),
        same("zatca_onboarding_events", needs({"integration.zatca.view", "integration.zatca.configure"}, "integration.zatca.sync"),
             needs({"integration.zatca.configure"}, "integration.zatca.view")),
    };
    return all;
}

// A table nobody listed above is held to its own declaration.
Need needOf(const rights::Rule &rule)
{
    // Any kind other than AnyMember and AnyOf falls to the default and is expected to be closed to
    // everyone, the owner included.
    switch (rule.kind) {
    case rights::Rule::Kind::AnyMember: return member();
    case rights::Rule::Kind::AnyOf:
        // Picks a neighbour outside the rule: a rule on stock.receive alone is tried with
        // stock.adjust, and a rule on stock.adjust alone is tried with stock.receive.
        return needs(rule.codes, std::find(rule.codes.begin(), rule.codes.end(), "stock.adjust") == rule.codes.end()
                                     ? "stock.adjust"
                                     : "stock.receive");
    default: return nobody();
    }
}

// The hand-written list goes first and the table's own declaration is only the fallback. For a
// fallback table the tries still prove that the server enforces what is declared, but not that the
// declaration is the right one; list the table above to pin that down.
TableNeeds declaredNeeds(const schema::Table &table)
{
    for (const auto &listed : tableNeeds())
        if (table.name == listed.table)
            return listed;
    const auto &r = table.rights;
    // The update rule is used twice, the second time for the upsert, because the upsert tried here
    // meets an existing row.
    return {"", needOf(r.select), needOf(r.insert), needOf(r.update), needOf(r.remove), needOf(r.update)};
}

// Returns a reference into the given needs, so they must outlive its use; the table test keeps
// them in a local for the whole loop over operations.
const Need &needFor(const TableNeeds &needs, Op op)
{
    switch (op) {
    case Op::Select: return needs.select;
    case Op::Insert: return needs.insert;
    case Op::Update: return needs.update;
    case Op::Delete: return needs.remove;
    case Op::Upsert: return needs.upsert;
    }
    // Reached only by a value outside the enum, as the switch covers each operation.
    return needs.select;
}

// Both parts must match: 42501 is the SQL state for insufficient privilege, so a 403 that a
// handler gives for a reason of its own, with another code or none, does not count as a rights
// refusal.
bool isRightsRefusal(const HttpResult &result)
{
    return result.status == 403 && result.json().value("code", Json()) == "42501";
}

// A refusal names what is missing by the label the role editor shows (the codes are
// in its details) and says nothing the client takes for an expired session.
void expectRefusal(const HttpResult &result, const Need &need)
{
    // These are EXPECT checks and not ASSERT ones, so a refusal that is wrong in several ways
    // reports them together, and the caller still goes on to check that nothing was written.
    EXPECT_EQ(result.status, 403) << result.body.toStdString();
    const Json body = result.json();
    EXPECT_EQ(body.value("code", Json()), "42501");
    const std::string message = body.value("message", std::string());
    // Details may be absent or null, so the type is checked before the text is read; the code
    // checks below then fail with a readable message instead of an exception.
    const std::string details = body.value("details", Json()).is_string() ? body["details"].get<std::string>() : "";
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;
    // With several alternatives the refusal must name each of them, not just the first. A need of
    // kind Nobody has no codes, so for it only the status, the code and the general wording are
    // checked.
    for (const auto &code : need.codes) {
        EXPECT_NE(message.find("\"" + orvek::backend::seed::permissionLabel(code) + "\""), std::string::npos) << message;
        // The raw code belongs in the details only. A message quoting the code in place of its
        // label fails here.
        EXPECT_EQ(message.find(code), std::string::npos) << message;
        EXPECT_NE(details.find(code), std::string::npos) << details;
    }
    // The pattern matches anywhere and in any case, so even a label or number that happens to
    // contain 401 would fail.
    EXPECT_FALSE(QString::fromStdString(message).contains(QRegularExpression("401|unauthorized",
                                                                             QRegularExpression::CaseInsensitiveOption)))
        << message;
}

// Who tries, with which role, and whether it may.
struct Attempt
{
    const char *who;
    // Points into the Crew and is compared by address to tell which members get a new role before
    // a try. The crew must therefore outlive the attempts, and a copy of a member would not be
    // recognised.
    const TestBackend::Member *member;
    std::vector<std::string> role; // given before the try (the owner and cashier keep theirs)
    bool allowed;
};

// Turns one need into the list of tries. A need with four codes gives seven: the owner, the
// cashier, one exact try per code and the neighbour. A need without codes gives three: the owner,
// the cashier and a member whose role is empty.
std::vector<Attempt> attemptsFor(const Crew &crew, const Need &need)
{
    const bool open = need.kind == Need::Kind::AnyMember;
    // The cashier's role grants pos.sale and nothing else, so the cashier passes where the
    // operation is open or where that code is among the alternatives. For Nobody the code list is
    // empty and this comes out false.
    const bool cashierToo = open || std::find(need.codes.begin(), need.codes.end(), "pos.sale") != need.codes.end();
    std::vector<Attempt> attempts = {{"owner", &crew.owner, {}, need.kind != Need::Kind::Nobody},
                                     {"cashier", &crew.cashier, {}, cashierToo}};
    if (need.kind == Need::Kind::Codes) {
        // One try per code, each with a role holding just that code, which proves that each
        // alternative suffices alone. The same member is used again with its role replaced.
        for (const auto &code : need.codes)
            attempts.push_back({"exact", &crew.exact, {code}, true});
        attempts.push_back({"neighbour", &crew.neighbour, {need.neighbour}, false});
    } else {
        // An empty role passes an open operation and fails a closed one, so this one line serves
        // both AnyMember and Nobody.
        attempts.push_back({"member without codes", &crew.exact, {}, open});
    }
    return attempts;
}

// Holds what the table tries and the call tries share, above all the snapshot that shows whether a
// refused request changed anything.
class AccessRights : public BillFixture
{
protected:
    void SetUp() override { BillFixture::SetUp(); }

    // The store's rows of the table as text, to prove a refusal wrote nothing.
    std::string snapshot(SampleRows &rows, const schema::Table &table)
    {
        // Rows are compared as text, one per line, so an added or removed row shows as well as a
        // changed value.
        std::string out;
        for (const auto &row : rows.rowsOf(table))
            out += row.dump() + "\n";
        return out;
    }

    void tryTable(Crew &crew, SampleRows &rows, const schema::Table &table, Op op, const Need &need);
};

// Each try runs in a fixed order: give the role, prepare the row or body, take the snapshot, send
// one request, judge the answer. Anything that prepares data must stay above the snapshot, or a
// refusal would seem to have written it. The ASSERT checks leave this function, so a failed one
// skips the remaining attempts for this operation, while the caller goes on to the next.
void AccessRights::tryTable(Crew &crew, SampleRows &rows, const schema::Table &table, Op op, const Need &need)
{
    const QString base = QString::fromStdString("/rest/v1/" + table.name);
    // May be null for a table without a column fit to change. That matters only to the update and
    // the upsert, which assert it before use.
    const schema::Column *plain = SampleRows::plainColumn(table);
    // Kept across attempts so that updates and upserts go on working on one row. It stays null for
    // selects and inserts, which address no existing row.
    Json target;
    for (const Attempt &attempt : attemptsFor(crew, need)) {
        SCOPED_TRACE(std::string(attempt.who) + (attempt.role.empty() ? "" : " holding " + attempt.role.front()));
        // Only these two members change roles. The owner and the cashier must keep theirs, since
        // their expected answers rest on it.
        if (attempt.member == &crew.exact || attempt.member == &crew.neighbour)
            crew.giveRole(*attempt.member, attempt.role);
        auto http = crew.client(*attempt.member);
        // Deletes take a fresh row each time; updates keep working on one.
        if (op == Op::Delete || target.is_null() || rows.rowsOf(table).empty())
            target = op == Op::Select || op == Op::Insert ? Json() : rows.seed(table);
        // Such a table has room for one row per store, so the row already there, perhaps from the
        // previous allowed insert, has to go before the next one can succeed. The stores table is
        // left out, as its row is the store the crew itself belongs to. Deleting ahead of the
        // snapshot keeps the count check right: from zero rows to one.
        if (op == Op::Insert && SampleRows::onePerStore(table) && table.name != "stores")
            backend.sql("DELETE FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ?", {crew.owner.storeId});
        const Json insertBody = op == Op::Insert ? rows.insertBody(table) : Json();
        // A grant is made or changed only by a member who holds its permission too.
        if (attempt.member == &crew.exact && table.name == "store_role_permissions" && op != Op::Select) {
            // An insert names the permission in its body; an update, upsert or delete finds it in
            // the existing row.
            const Json &grant = op == Op::Insert ? insertBody : target;
            std::vector<std::string> role = attempt.role;
            // The permission's code is added to the one under test, so the exact member fails only
            // if the tested code does not suffice. The neighbour gets no such addition, because
            // that try is meant to be refused. The lookup takes the first row found, so the
            // permission must exist.
            role.push_back(backend.sql("SELECT code FROM auth_permissions WHERE id = ?", {grant["permission_id"]})
                               .front()["code"]
                               .get<std::string>());
            crew.giveRole(crew.exact, role);
        }
        // Taken after all the preparation and just before the request, so that any difference
        // afterwards comes from the request itself.
        const std::string before = snapshot(rows, table);
        const size_t countBefore = rows.rowsOf(table).size();
        Json changed;
        HttpResult result;
        switch (op) {
        case Op::Select:
            result = http->get(base + "?select=*");
            break;
        case Op::Insert:
            result = http->post(base, insertBody);
            break;
        case Op::Update:
            ASSERT_NE(plain, nullptr) << "no column to change in " << table.name;
            // Worked out from the row's present value, so that the write can be told apart from
            // what was there before.
            changed = rows.changedValue(*plain, target[plain->name]);
            // The filter holds the row's key, so the patch is aimed at the target and leaves its
            // neighbours in the table alone.
            result = http->patch(base + "?" + SampleRows::keyFilter(table, target), {{plain->name, changed}});
            break;
        case Op::Delete:
            result = http->del(base + "?" + SampleRows::keyFilter(table, target));
            break;
        case Op::Upsert: {
            ASSERT_NE(plain, nullptr) << "no column to change in " << table.name;
            // The body carries the key, which makes it meet the existing row, and the not-null
            // columns, which make it complete as an insert. Values are turned from their stored
            // form into the form the API speaks, and hidden columns are left out.
            Json body = Json::object();
            for (const auto &column : table.columns) {
                const bool key = std::find(table.primaryKey.begin(), table.primaryKey.end(), column.name)
                                 != table.primaryKey.end();
                if (!column.hidden && (key || column.notNull))
                    body[column.name] = schema::fromStorage(column, target[column.name]);
            }
            changed = rows.changedValue(*plain, target[plain->name]);
            // Set after the loop, because the changed column may itself be not-null and would
            // otherwise be put back to its old value.
            body[plain->name] = changed;
            // This Prefer header is the PostgREST way to turn a plain insert into an upsert;
            // without it the existing key would be a conflict.
            result = http->post(base, body, {{"Prefer", "resolution=merge-duplicates"}});
            break;
        }
        }
        if (!attempt.allowed) {
            // The answer alone is not enough: a server that wrote first and refused afterwards
            // would pass this check, and only the snapshot comparison below would catch it.
            expectRefusal(result, need);
            EXPECT_EQ(snapshot(rows, table), before) << "a refused " << opName(op) << " wrote to " << table.name;
            continue;
        }
        // Any 2xx will do, since the operations may answer with different success codes. The
        // checks after this one look at the table itself.
        ASSERT_GE(result.status, 200) << result.body.toStdString();
        ASSERT_LT(result.status, 300) << result.body.toStdString();
        if (op == Op::Insert) {
            EXPECT_EQ(rows.rowsOf(table).size(), countBefore + 1);
        }
        if (op == Op::Delete) {
            EXPECT_EQ(rows.rowsOf(table).size(), countBefore - 1);
        }
        if (op == Op::Update || op == Op::Upsert) {
            // Reads the row back from the table instead of trusting the response, and null would
            // mean that the row is gone.
            const Json now = rows.current(table, target);
            ASSERT_FALSE(now.is_null());
            // The sent value is passed through storage form and back before comparing, so a column
            // whose stored form differs from its sent form still compares equal.
            EXPECT_EQ(schema::fromStorage(*plain, now[plain->name]).dump(),
                      schema::fromStorage(*plain, schema::toStorage(*plain, changed)).dump());
            // The next attempt starts from the value just written. With the old row, its new value
            // could turn out to be the one already stored, and the update would prove nothing.
            target = now;
        }
    }
}

// One procedure or server function, tried one way.
struct CallCase
{
    // Also the last part of the request path, so it must match the registered name exactly. A name
    // may appear in several cases when the body decides which right is needed, as with a sale, an
    // edit and a refund.
    const char *name;
    // Chooses the path: /functions/v1/ for a server function, /rest/v1/rpc/ for a procedure.
    bool serverFunction;
    const char *kind; // what is tried, for the trace
    Need need;
    // The body, built just before each try (some need a fresh bill or held order).
    std::function<Json(const TestBackend::Member &caller)> body;
    const char *watch = ""; // a table whose store rows a refusal must leave alone
    int ownerStatus = 200;  // 0: the handler's own answer is not this suite's business
};

// Tries procedures and server functions in one store shared by the whole test, unlike the table
// test, which makes a new crew per table. The case bodies lean on the helpers here to make fresh
// data for each try.
class CallRights : public AccessRights
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture first, then the hash cost, then the crew, so that
        // the crew's members already get the cheap hash.
        AccessRights::SetUp();
        // Member calls hash PINs; the cheapest hash keeps the table of tries quick.
        orvek::backend::auth::setPinHashCost(orvek::backend::auth::PinHashCost::minimal());
        crew = std::make_unique<Crew>(backend);
        // The inherited shop and client are pointed at the crew's owner, so the bills, held orders
        // and products made by the helpers lie in the same store as the members who try to use
        // them.
        shop = crew->owner;
        http = crew->client(shop);
    }

    // One line at a unit price of 10.0, so the amounts passed along with it must follow the
    // quantity: tea(1) goes with 10.0 and tea(2) with 20.0.
    Json tea(int quantity) { return Json::array({item(kTea, "Masala Tea", quantity, 10.0)}); }

    // A sale by the owner, for edits and refunds to work on.
    std::string ownersSale()
    {
        // Two teas for 20.0, which leaves room for the cases that follow: the edit brings the bill
        // down to one tea for 10.0, and the refund gives back one of the two.
        return createOk(saleBody(tea(2), 20.0, 0.0))["result"]["bill_id"].get<std::string>();
    }

    std::string heldOrder()
    {
        // Written straight to the database, so making the order depends on no right that is under
        // test. A new id each time means that a claim by an earlier attempt cannot get in the way
        // of the next.
        const std::string id = schema::newUuid();
        const Json line{{"product_id", nullptr}, {"quantity", 1}, {"unit_price", 10.0}, {"product_name", "Tea"},
                        {"printer_no", Json::array({1})}, {"metadata", {{"unit", "qty"}}},
                        {"kot_send_status", "notSent"}, {"line_id", schema::newUuid()}, {"send_to_kitchen", true}};
        backend.sql("INSERT INTO held_bills (id, store_id, data, status, created_at, mode) VALUES (?, ?, ?, 'active', ?, "
                    "'restaurant')",
                    {id, shop.storeId, Json{{"order_number", "ORD-1"}, {"items", Json::array({line})}}.dump(),
                     schema::nowTimestamp()});
        return id;
    }

    std::vector<CallCase> cases()
    {
        const Json store = shop.storeId;
        // Fetched once as the owner while the list is being built, and then used as the body for
        // render_print_v2. That way the caller needs no right to fetch a payload, and only the
        // right to render it is tried.
        const Json guestBill = http->post("/rest/v1/rpc/api_get_print_payload",
                                          {{"p_store_id", store}, {"p_kind", "guest_bill"}, {"p_identifiers", "{}"}})
                                   .json();
        // Wraps a body that is the same for each caller and each try. It is captured by value
        // because the lambdas are called after cases() has returned.
        const auto fixed = [](Json body) { return [body](const TestBackend::Member &) { return body; }; };
        // Some bodies must carry the phone number of whoever is calling. Those cases copy this
        // lambda into their own, again because they outlive this function.
        const auto phone = [](const TestBackend::Member &caller) { return Json(caller.phone); };
        return {
            {"rpc_cash_sequence_summary", false, "latest open sequence",
             needs({"cash.close.perform"}, "cash.close.view_system_amount"), fixed({{"p_sequence_id", nullptr}}),
             "cash_sequences"},
            {"rpc_cash_x_report", false, "", needs({"cash.close.perform"}, "cash.close.view_system_amount"),
             [this](const TestBackend::Member &) { return Json{{"p_sequence_id", openSequence()}}; }},
            {"rpc_cash_close_v2", false, "", needs({"cash.close.perform"}, "cash.close.view_system_amount"),
             [this](const TestBackend::Member &) {
                 return Json{{"p_sequence_id", openSequence()}, {"p_declared_methods", Json::array()},
                             {"p_is_blind", false}, {"p_notes", ""}, {"p_counts", Json::array()}};
             },
             "cash_sequences"},
            {"rpc_purge_transactions", false, "dry run", needs({"store.transactions.delete"}, "store.account.delete"),
             fixed({{"p_dry_run", true}}), "bills"},
            {"api_get_print_payload", false, "guest bill", needs({"pos.guest_bill"}, "pos.final_bill"),
             fixed({{"p_store_id", store}, {"p_kind", "guest_bill"}, {"p_identifiers", "{}"}})},
            {"render_print_v2", true, "guest bill", needs({"pos.guest_bill"}, "pos.final_bill"), fixed(guestBill)},
            {"rpc_next_doc_number", false, "order number", member(), fixed({{"p_kind", "order"}})},
            {"get_store_sale_payment_methods", false, "", member(), fixed({{"p_store_id", store}})},
            {"get_store_refund_payment_methods", false, "", member(), fixed({{"p_store_id", store}})},
            {"fn_loyalty_calc_points", false, "", member(), fixed({{"p_store_id", store}, {"p_amount", 100.0}})},
            {"rpc_customer_bill_history", false, "", member(),
             fixed({{"p_store_id", store}, {"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}})},
            {"rpc_customer_loyalty_history", false, "", member(),
             fixed({{"p_store_id", store}, {"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}})},
            {"get_next_category_barcode", false, "", needs({"catalog.product.create", "catalog.product.edit"},
                                                           "catalog.product.view"),
             [this, store](const TestBackend::Member &) { return Json{{"p_store_id", store}, {"p_category_id", aCategory()}}; }},
            {"report_aggregate_generic", false, "", needs({"reports.view", "charts.view"}, "reports.run"),
             fixed({{"p_store_id", store}, {"p_template_key", "daily_sales_summary"}, {"p_date_from", "2026-03-01"},
                    {"p_date_to", "2026-03-31"}, {"p_filter", Json::object()}})},
            {"report_sales_log_totals", false, "", needs({"reports.view", "charts.view"}, "reports.run"),
             fixed({{"p_store_id", store}, {"p_date_from", "2026-03-01"}, {"p_date_to", "2026-03-31"}})},
            {"create_bill_and_render", true, "sale", needs({"pos.sale"}, "pos.final_bill"),
             [this](const TestBackend::Member &) { return saleBody(tea(1), 10.0, 0.0); }, "bills"},
            {"create_bill_and_render", true, "edit", needs({"pos.invoice.edit"}, "pos.refund_invoice"),
             [this](const TestBackend::Member &) {
                 Json body = saleBody(tea(1), 10.0, 0.0);
                 // This field alone makes the sale body an edit, and the needed code changes from
                 // pos.sale to pos.invoice.edit. A fresh sale is made for each try, so no attempt
                 // works on a bill that another has already edited.
                 body["existing_bill_id"] = ownersSale();
                 return body;
             },
             "bills"},
            {"create_bill_and_render", true, "refund", needs({"pos.refund_invoice"}, "pos.invoice.edit"),
             [this](const TestBackend::Member &) { return refundBody(ownersSale(), tea(1), 10.0, 0.0); }, "bills"},
            {"render_bill_by_id", true, "reprint", member(),
             [this](const TestBackend::Member &) { return Json{{"bill_id", ownersSale()}}; }},
            {"rpc_delete_bill_hard", false, "", needs({"pos.invoice.delete"}, "pos.invoice.edit"),
             [this](const TestBackend::Member &) { return Json{{"p_bill_id", ownersSale()}, {"p_force", true}}; },
             "bills"},
            {"claim_held_order", false, "", member(),
             [this](const TestBackend::Member &) { return Json{{"p_held_order_id", heldOrder()}}; }, "held_bills"},
            {"claim_held_order", false, "taking a table over", member(),
             [this](const TestBackend::Member &) {
                 return Json{{"p_held_order_id", heldOrder()}, {"p_take_over", true}};
             },
             "held_bills"},
            {"give_back_held_order", false, "", member(),
             [this](const TestBackend::Member &) { return Json{{"p_held_order_id", heldOrder()}}; }},
            {"held_orders_open_elsewhere", false, "", member(), fixed(Json::object())},
            {"kot_and_render", true, "", needs({"pos.kot"}, "pos.guest_bill"),
             [this](const TestBackend::Member &) { return Json{{"held_bill_id", heldOrder()}, {"print_type", "combined"}}; }},
            {"get_store", true, "", member(), fixed(Json::object())},
            {"delete_account", true, "dry run", needs({"store.account.delete"}, "store.transactions.delete"),
             [phone](const TestBackend::Member &caller) { return Json{{"phone", phone(caller)}, {"dryRun", true}}; },
             "stores"},
            // Open to anyone, or to any session: the handlers decide.
            {"login_with_pin", true, "", member(),
             [phone](const TestBackend::Member &caller) { return Json{{"mobile_number", phone(caller)}, {"pin", "12"}}; },
             "", 0},
            {"send_otp", true, "", member(),
             [phone](const TestBackend::Member &caller) { return Json{{"mobile_number", phone(caller)}}; }, "", 0},
            {"send_signup_otp", true, "", member(), fixed({{"mobile_number", "12ab"}}), "", 0},
            {"verify_otp", true, "", member(), fixed(Json::object()), "", 0},
            {"send_reset_otp", true, "", member(), fixed({{"mobile_number", "12ab"}}), "", 0},
            {"verify_reset_otp", true, "", member(), fixed(Json::object()), "", 0},
            {"onboard_new_store", true, "", member(),
             [phone](const TestBackend::Member &caller) { return Json{{"mobile_number", phone(caller)}}; }, "", 0},
            {"resetPin", true, "", member(), fixed({{"new_pin", "123456"}}), "", 0},
            {"create_store_member", false, "", needs({"users.create"}, "users.edit"),
             [this](const TestBackend::Member &) {
                 // A role granting nothing: whoever creates members may give it.
                 return Json{{"p_display_name", "Temp"}, {"p_store_role_id", makeRole(backend, shop.storeId, {})},
                             {"p_pin", nextPin()}};
             },
             "store_members"},
            {"update_member_info", true, "", needs({"users.edit"}, "users.create"),
             [this](const TestBackend::Member &) {
                 // Each try works on a newly added member and not on the caller, so the crew's own
                 // members keep the roles and state that later cases rely on.
                 return Json{{"member_id", backend.addMember(shop).memberId}, {"display_name", "Asha"},
                             {"store_role_id", makeRole(backend, shop.storeId, {})}, {"code", ""}, {"is_active", true}};
             }},
            {"update_member_pin", true, "", needs({"users.edit"}, "users.create"),
             [this](const TestBackend::Member &) {
                 // A new member and a new PIN for each try, so an allowed change neither alters
                 // how a crew member signs in nor clashes with a PIN given out earlier.
                 return Json{{"member_id", backend.addMember(shop).memberId}, {"pin", nextPin()}};
             }},
            {"sign_out_member", true, "", needs({"users.edit"}, "users.delete"),
             [this](const TestBackend::Member &) { return Json{{"member_id", backend.addMember(shop).memberId}}; }},
            {"bulk-product-import", true, "", needs({"catalog.product.bulk_import"}, "catalog.product.create"),
             [](const TestBackend::Member &caller) {
                 // The caller's id in the product name makes the owner and the exact member import
                 // different products, so the second import does not merely repeat the first.
                 return Json{{"store_id", caller.storeId},
                             {"csv", "Category,Barcode,Product Name,Tax,Price\nFruits,,Apple " + caller.memberId + ",10%,1"}};
             },
             "products"},
            {"label_and_render", true, "", member(),
             [this](const TestBackend::Member &) { return Json{{"product_id", aProduct()}, {"copies", 1}}; }},
            // No tracker is configured here: the report goes to the outbox.
            {"submit_feedback", true, "", member(), fixed({{"description", "The drawer sticks"}, {"summary", "s"}})},
            {"zatca_get_csr_fields", true, "", needs({"integration.zatca.view", "integration.zatca.configure"}, "integration.zatca.sync"),
             fixed(Json::object())},
            // An empty form is refused (400) by the handler, after the rights passed.
            {"zatca_onboard", true, "", needs({"integration.zatca.configure"}, "integration.zatca.view"),
             fixed(Json::object()), "zatca_store_config", 400},
        };
    }

    // The owner's open cash sequence (the next one once a close took the last).
    std::string openSequence()
    {
        // Asked as the owner whoever the caller is, so a body can be built even for a member who
        // is about to be refused. An answer without a sequence id throws here, at the cause, and
        // not later in the tried call.
        return http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}})
            .json()["sequence_id"]
            .get<std::string>();
    }

    // A category of the owner's store, for the barcode proposals.
    std::string aCategory()
    {
        // The id is part of the name too, which keeps the names distinct when several tries each
        // add a category; aProduct does the same.
        const std::string id = schema::newUuid();
        backend.sql("INSERT INTO product_categories (id, store_id, name) VALUES (?, ?, ?)",
                    {id, shop.storeId, "Category " + id});
        return id;
    }

    // A product of the owner's store, for its label.
    std::string aProduct()
    {
        const std::string id = schema::newUuid();
        backend.sql("INSERT INTO products (id, store_id, name) VALUES (?, ?, ?)", {id, shop.storeId, "Product " + id});
        return id;
    }

    // A PIN no other member of the phone holds yet.
    std::string nextPin() { return std::to_string(500000 + ++pins); }

    // A pointer because the crew can only be made in SetUp, after the hash cost has been lowered.
    std::unique_ptr<Crew> crew;
    // Counted up before use, so the first PIN is 500001 and the next 500002, each six digits long.
    // The count starts again with each test, as the fixture is made anew.
    int pins = 0;
};

TEST_F(CallRights, EveryProcedureAndFunction)
{
    // The list is built once, but the bodies in it are made later, one for each attempt.
    const auto all = cases();
    orvek::backend::rpc::Registry procedures, functions;
    orvek::backend::rpc::registerProcedures(procedures);
    orvek::backend::functions::registerFunctions(functions);
    // The check runs both ways: a registered name without a case fails here, and a case whose name
    // is no longer registered fails in the loop below. Neither stops the test, so one run lists
    // them all.
    for (const auto *registry : {&procedures, &functions})
        for (const auto &[name, procedure] : registry->all()) {
            EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const CallCase &c) { return c.name == name; }))
                << name << " has no case here: add how to call it";
        }
    for (const CallCase &c : all) {
        EXPECT_TRUE(procedures.find(c.name) || functions.find(c.name)) << c.name << " is not registered";
    }

    SampleRows rows(backend, shop.storeId);
    for (const CallCase &c : all) {
        SCOPED_TRACE(std::string(c.name) + " " + c.kind);
        const QString path = QString::fromLatin1(c.serverFunction ? "/functions/v1/" : "/rest/v1/rpc/") + c.name;
        // Null for a case that names no table to watch; the snapshots before and after are then
        // skipped and only the answer is checked.
        const schema::Table *watched = *c.watch ? schema::findTable(c.watch) : nullptr;
        for (const Attempt &attempt : attemptsFor(*crew, c.need)) {
            SCOPED_TRACE(std::string(attempt.who) + (attempt.role.empty() ? "" : " holding " + attempt.role.front()));
            if (attempt.member == &crew->exact || attempt.member == &crew->neighbour)
                crew->giveRole(*attempt.member, attempt.role);
            // Built after the role is given and before the snapshot. Several builders add bills,
            // members or held orders of their own, and those must already be counted when the
            // refusal is checked.
            const Json body = c.body(*attempt.member);
            const std::string before = watched ? snapshot(rows, *watched) : std::string();
            const HttpResult result = crew->client(*attempt.member)->post(path, body);
            if (!attempt.allowed) {
                expectRefusal(result, c.need);
                if (watched) {
                    EXPECT_EQ(snapshot(rows, *watched), before) << "a refused call wrote to " << c.watch;
                }
                continue;
            }
            // For an allowed caller other than the owner this is the whole check: the handler may
            // still turn the request down for reasons of its own, as long as it is not for missing
            // rights.
            EXPECT_FALSE(isRightsRefusal(result)) << result.body.toStdString();
            // The exact status is asked of the owner only, whose rights are not in doubt. It need
            // not be a success: zatca_onboard expects 400, which shows that the call got past the
            // rights and reached the handler.
            if (attempt.member == &crew->owner && c.ownerStatus != 0) {
                EXPECT_EQ(result.status, c.ownerStatus) << result.body.toStdString();
            }
        }
    }
}

// The declarations themselves: no store table, procedure or server function
// goes without one (a new one that forgets fails here, by name).
TEST_F(AccessRights, EveryStoreTableProcedureAndFunctionDeclaresThem)
{
    // Only tables with store access are held to this; the others are passed over, here as in the
    // test of the operations.
    for (const auto &table : schema::tables())
        if (table.access == schema::Access::Store) {
            EXPECT_TRUE(table.rights.declared()) << "table " << table.name << " declares no rights";
        }
    // Guards the list against renamed tables: the new name would fall back to its own declaration,
    // and the expectations written under the old one would go unused without a word.
    for (const auto &listed : tableNeeds()) {
        EXPECT_NE(schema::findTable(listed.table), nullptr) << listed.table;
    }

    orvek::backend::rpc::Registry procedures, functions;
    orvek::backend::rpc::registerProcedures(procedures);
    orvek::backend::functions::registerFunctions(functions);
    for (const auto *registry : {&procedures, &functions})
        for (const auto &[name, procedure] : registry->all()) {
            EXPECT_TRUE(procedure.rights.declared()) << name << " declares no rights";
        }
}

TEST_F(AccessRights, EveryStoreTableOperation)
{
    for (const auto &table : schema::tables()) {
        if (table.access != schema::Access::Store)
            continue;
        const TableNeeds needs = declaredNeeds(table);
        // A new crew and store for each table, so rows and roles left by one table's tries cannot
        // sway the next. Within a table the operations do share them, which is why tryTable
        // compares with the state just before each request and not with an empty table.
        Crew crew(backend);
        SampleRows rows(backend, crew.owner.storeId);
        for (Op op : kOps) {
            SCOPED_TRACE(table.name + " " + opName(op));
            tryTable(crew, rows, table, op, needFor(needs, op));
        }
    }
}

} // namespace
