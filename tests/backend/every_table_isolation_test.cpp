// Store confinement over every store table the schema declares, including
// the ones feature work adds later: a row of store B is made in each table,
// then B's member of store A tries to read, change and delete them with no
// filter and with filters naming store B. Shared catalogues are read by every
// signed-in caller and changed by none; procedures that name a store refuse
// any store but the caller's; no write takes an id of another store's row.
#include "sample_rows.h"
#include "support/test_backend.h"
#include "support/test_http.h"

#include "backend/functions/bill_request.h"
#include "backend/schema/schema.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

using namespace orvek::test;
using orvek::backend::schema::Access;
using orvek::backend::schema::Column;
using orvek::backend::schema::Table;
using orvek::backend::schema::tables;
using json = nlohmann::ordered_json;

namespace {

TEST(EveryStoreTable, IsConfinedToTheCallersStore)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    auto clientA = backend.clientFor(a);
    TestHttp &asA = *clientA;

    // One row of B's in every store table (written straight into the database:
    // some tables take no REST writes at all), its references pointing at B's rows.
    SampleRows samplesOfB(backend, b.storeId);
    std::map<std::string, json> rowOfB;
    std::vector<const Table *> covered;
    for (const Table &table : tables()) {
        if (table.access != Access::Store)
            continue;
        rowOfB[table.name] = samplesOfB.seed(table);
        covered.push_back(&table);
    }
    ASSERT_GE(covered.size(), 5u);

    const auto countOfB = [&](const Table &table) {
        return backend.sql("SELECT count(*) AS n FROM \"" + table.name + "\" WHERE \"" + table.storeColumn + "\" = ?",
                           {b.storeId}).front()["n"].get<std::int64_t>();
    };
    std::map<std::string, std::int64_t> before;
    for (const Table *table : covered)
        before[table->name] = countOfB(*table);

    const QByteArray bStore = QByteArray::fromStdString(b.storeId);
    for (const Table *table : covered) {
        const QString base = QString::fromStdString("/rest/v1/" + table->name);
        const QString namingB = QString::fromStdString(table->storeColumn + "=eq." + b.storeId);
        const std::string byId = table->hasColumn("id") ? ",id.eq." + rowOfB[table->name]["id"].get<std::string>() : "";
        const QString orNamingB = QString::fromStdString("or=(" + table->storeColumn + ".eq." + b.storeId + byId + ")");
        for (const QString &query : {QString(), namingB, orNamingB}) {
            const QString path = query.isEmpty() ? base : base + "?" + query;
            const auto read = asA.get(path);
            EXPECT_EQ(read.status, 200) << path.toStdString();
            EXPECT_EQ(read.body.indexOf(bStore), -1) << path.toStdString();
            // A patch naming a harmless column, then a delete.
            for (const Column &column : table->columns) {
                if (!column.notNull && !column.hidden && !column.references && column.name != table->storeColumn) {
                    asA.patch(path, {{column.name, nullptr}});
                    break;
                }
            }
        }
        asA.del(base + "?" + namingB);
        asA.del(base + "?" + orNamingB);
    }
    for (const Table *table : covered) {
        EXPECT_EQ(countOfB(*table), before[table->name]) << table->name;
        EXPECT_EQ(samplesOfB.current(*table, rowOfB[table->name]).dump(), rowOfB[table->name].dump()) << table->name;
    }
    // Last, A deletes everything it can see in every table; B's rows stay.
    for (auto it = covered.rbegin(); it != covered.rend(); ++it)
        asA.del(QString::fromStdString("/rest/v1/" + (*it)->name));
    for (const Table *table : covered)
        EXPECT_EQ(countOfB(*table), before[table->name]) << table->name;
}

// The whole table as text, in a stable order, to prove a refused write changed nothing.
std::string contentsOf(TestBackend &backend, const Table &table)
{
    std::string out;
    for (const auto &row : backend.sql("SELECT * FROM \"" + table.name + "\" ORDER BY rowid"))
        out += row.dump() + "\n";
    return out;
}

TEST(EveryCatalogueTable, IsReadByEverySignedInCallerAndChangedByNone)
{
    TestBackend backend;
    // The owner meets every rule a store declares: if the owner cannot write, nobody can.
    const auto owner = backend.createStoreWithMember("Shop A");
    auto asOwner = backend.clientFor(owner);
    auto anonymous = backend.anonymousClient();

    size_t catalogues = 0;
    for (const Table &table : tables()) {
        if (table.access != Access::Catalogue)
            continue;
        ++catalogues;
        SCOPED_TRACE(table.name);
        const QString base = QString::fromStdString("/rest/v1/" + table.name);
        const std::string before = contentsOf(backend, table);
        const auto rowCount = backend.sql("SELECT count(*) AS n FROM \"" + table.name + "\"").front()["n"].get<std::int64_t>();

        const auto read = asOwner->get(base + "?select=*");
        ASSERT_EQ(read.status, 200) << read.body.toStdString();
        EXPECT_EQ(static_cast<std::int64_t>(read.json().size()), rowCount);
        const auto unsigned_ = anonymous->get(base + "?select=*");
        EXPECT_TRUE(unsigned_.status >= 400 || unsigned_.json().empty()) << unsigned_.body.toStdString();

        const Column *plain = nullptr;
        for (const Column &column : table.columns)
            if (!column.notNull && !column.hidden && !column.references) {
                plain = &column;
                break;
            }
        json copy = read.json().empty() ? json::object() : read.json().front();
        if (table.hasColumn("id"))
            copy.erase("id");
        for (TestHttp *caller : {asOwner.get(), anonymous.get()}) {
            EXPECT_GE(caller->post(base, copy).status, 400);
            if (plain) {
                EXPECT_GE(caller->patch(base, {{plain->name, nullptr}}).status, 400);
            }
            EXPECT_GE(caller->del(base).status, 400);
        }
        EXPECT_EQ(contentsOf(backend, table), before);
    }
    EXPECT_GE(catalogues, 1u);
}

// A row of the store in every store table, so that a leak would have something to show.
void seedEveryStoreTable(TestBackend &backend, const std::string &storeId)
{
    SampleRows samples(backend, storeId);
    for (const Table &table : tables())
        if (table.access == Access::Store)
            samples.seed(table);
}

// Every procedure that takes a store names the caller's own: another store's
// id is refused outright, the caller's own is answered. Store B has a row in
// every table so that a leak would have something to show.
TEST(EveryProcedureNamingAStore, RefusesAnotherStoresId)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    seedEveryStoreTable(backend, b.storeId);
    // B's bills and points movements belong to B's customer "c-1", whom A names too.
    backend.sql("UPDATE bills SET customer_id = 'c-1', is_deleted = 0 WHERE store_id = ?", {b.storeId});
    backend.sql("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, txn_type, created_at) "
                "VALUES ('t-1', ?, 'm-1', 'c-1', 'EARN_POINTS', '2026-03-05T10:00:00.000+00:00')",
                {b.storeId});
    auto asA = backend.clientFor(a);
    auto asB = backend.clientFor(b);

    const json noRows = json::array();
    struct Case
    {
        const char *procedure;
        json body;                // without "p_store_id"
        json answerOfA = nullptr; // A has nothing of what it answers: this is its answer, B's differs
        const char *query = "";   // the page asked for, with "Prefer: count=exact"
    };
    const json anyDay{{"p_date_from", "2000-01-01"}, {"p_date_to", "2100-12-31"}};
    const json logOfAnyDay{{"p_template_key", "sales_log"}, {"p_date_from", "2000-01-01"},
                           {"p_date_to", "2100-12-31"}, {"p_filter", json::object()}};
    const Case cases[] = {
        {"report_aggregate_generic", logOfAnyDay, noRows},
        {"report_aggregate_generic", logOfAnyDay, noRows, "?limit=5&offset=0"},
        {"report_sales_log_totals", anyDay, {{"bills", 0}, {"tax", 0.0}, {"total", 0.0}}},
        {"get_store_sale_payment_methods", json::object()},
        {"get_store_refund_payment_methods", json::object()},
        {"fn_loyalty_calc_points", {{"p_amount", 100.0}}},
        {"rpc_customer_bill_history", {{"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}}, noRows},
        {"rpc_customer_loyalty_history", {{"p_customer_id", "c-1"}, {"p_limit", 20}, {"p_offset", 0}}, noRows},
        {"api_get_print_payload", {{"p_kind", "guest_bill"}, {"p_identifiers", "{}"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.procedure) + c.query);
        const QString path = QString::fromLatin1("/rest/v1/rpc/") + c.procedure + QString::fromLatin1(c.query);
        const QList<QPair<QByteArray, QByteArray>> headers{{"Prefer", "count=exact"}};
        json naming = c.body;
        naming["p_store_id"] = b.storeId;
        const auto refused = asA->post(path, naming, headers);
        EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
        EXPECT_EQ(refused.json().value("code", ""), "42501") << refused.body.toStdString();

        naming["p_store_id"] = a.storeId;
        const auto own = asA->post(path, naming, headers);
        EXPECT_EQ(own.status, 200) << own.body.toStdString();
        EXPECT_EQ(own.body.indexOf(QByteArray::fromStdString(b.storeId)), -1) << own.body.toStdString();
        if (!c.answerOfA.is_null()) {
            EXPECT_EQ(own.json(), c.answerOfA) << own.body.toStdString();
            // B's own call shows what A's must not, and counts it.
            naming["p_store_id"] = b.storeId;
            const auto theirs = asB->post(path, naming, headers);
            EXPECT_NE(theirs.json(), c.answerOfA) << theirs.body.toStdString();
            if (*c.query) {
                const auto counted = QByteArray::number(qsizetype(theirs.json().size()));
                EXPECT_EQ(own.header("Content-Range"), "*/0");
                EXPECT_EQ(theirs.header("Content-Range"), "0-" + QByteArray::number(theirs.json().size() - 1) + "/" + counted);
            }
        }
    }
}

// The bill view's calls take a bill id alone: another store's bill is not found,
// and its rows stay.
TEST(EveryProcedureNamingAStore, BillCallsNeverReachAnotherStoresBill)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    seedEveryStoreTable(backend, b.storeId);
    const auto bills = backend.sql("SELECT id FROM bills WHERE store_id = ?", {b.storeId});
    ASSERT_FALSE(bills.empty());
    const json billId = bills.front()["id"];
    const auto rowsOfB = [&] {
        std::string out;
        for (const char *table : {"bills", "bill_line_items", "payments"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " WHERE store_id = ?", {b.storeId}))
                out += row.dump();
        return out;
    };
    const std::string before = rowsOfB();
    auto asA = backend.clientFor(a);
    const auto rendered = asA->post("/functions/v1/render_bill_by_id", {{"bill_id", billId}});
    EXPECT_EQ(rendered.status, 404) << rendered.body.toStdString();
    EXPECT_EQ(rendered.body.indexOf(QByteArray::fromStdString(b.storeId)), -1);
    const auto deleted = asA->post("/rest/v1/rpc/rpc_delete_bill_hard", {{"p_bill_id", billId}, {"p_force", true}});
    EXPECT_EQ(deleted.status, 404) << deleted.body.toStdString();
    EXPECT_EQ(rowsOfB(), before);
}

} // namespace

namespace {

// The held-order claim calls take an order id alone: another store's order is
// "gone" to the caller, taken over or not, its holder stays, and it is never
// listed as open on another terminal.
TEST(EveryProcedureNamingAStore, HeldOrderClaimsNeverReachAnotherStoresOrder)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    seedEveryStoreTable(backend, b.storeId);
    backend.sql("UPDATE held_bills SET claimed_by_session = 'session-b', claimed_by_member_id = ?, "
                "claimed_at = strftime('%Y-%m-%dT%H:%M:%f+00:00', 'now') WHERE store_id = ?",
                {b.memberId, b.storeId});
    const auto held = backend.sql("SELECT id FROM held_bills WHERE store_id = ?", {b.storeId});
    ASSERT_FALSE(held.empty());
    const json orderId = held.front()["id"];
    const auto rowsOfB = [&] {
        std::string out;
        for (const auto &row : backend.sql("SELECT * FROM held_bills WHERE store_id = ?", {b.storeId}))
            out += row.dump();
        return out;
    };
    const std::string before = rowsOfB();
    auto asA = backend.clientFor(a);
    for (const bool takeOver : {false, true}) {
        SCOPED_TRACE(takeOver ? "taking over" : "claiming");
        const auto claimed = asA->post("/rest/v1/rpc/claim_held_order",
                                       {{"p_held_order_id", orderId}, {"p_take_over", takeOver}});
        ASSERT_EQ(claimed.status, 200) << claimed.body.toStdString();
        EXPECT_EQ(claimed.json().at(0)["state"], "gone") << claimed.body.toStdString();
        EXPECT_TRUE(claimed.json().at(0)["holder_member_id"].is_null()) << claimed.body.toStdString();
        const auto givenBack = asA->post("/rest/v1/rpc/give_back_held_order", {{"p_held_order_id", orderId}});
        ASSERT_EQ(givenBack.status, 200) << givenBack.body.toStdString();
        EXPECT_FALSE(givenBack.json().at(0)["given_back"].get<bool>());
    }
    const auto open = asA->post("/rest/v1/rpc/held_orders_open_elsewhere", json::object());
    ASSERT_EQ(open.status, 200) << open.body.toStdString();
    EXPECT_EQ(open.json(), json::array());
    EXPECT_EQ(backend.clientFor(b)->post("/rest/v1/rpc/held_orders_open_elsewhere", json::object()).json().size(),
              held.size())
        << "B's own terminal sees them open elsewhere";
    EXPECT_EQ(rowsOfB(), before);
}

} // namespace

namespace {

// The value put where a reference's path points ("items[].metadata.tax_id"),
// objects and the first element of lists made on the way.
void placeReferenceAt(Json &document, const std::string &path, const Json &value)
{
    Json *node = &document;
    std::string step;
    const auto enter = [&](const std::string &key) {
        if (!node->is_object())
            *node = Json::object();
        node = &(*node)[key];
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path.compare(i, 2, "[]") == 0) {
            if (!step.empty())
                enter(std::exchange(step, {}));
            if (!node->is_array() || node->empty())
                *node = Json::array({Json::object()});
            node = &(*node)[0];
            ++i;
        } else if (path[i] == '.') {
            if (!step.empty())
                enter(std::exchange(step, {}));
        } else {
            step += path[i];
        }
    }
    enter(step);
    *node = value;
}

// Every id a write takes of a store's row names the caller's own store: a
// column's foreign key, an id inside a JSON column (a held order's lines,
// customer and table), a bill's lines, customer and payment methods, and the
// calls that name a product, a customer or a payment method. Store B's id in
// A's write is refused with 400 and nothing anywhere changes. The REST cases
// come from the schema, so references added later are covered unedited.
TEST(EveryReferenceToAStoreRow, RefusesAnotherStoresIdAndStoresNothing)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    SampleRows samplesOfA(backend, a.storeId);
    SampleRows samplesOfB(backend, b.storeId);
    auto asA = backend.clientFor(a);
    const auto idOfB = [&](const std::string &table, const std::string &column = "id") {
        return samplesOfB.seed(*orvek::backend::schema::findTable(table))[column];
    };

    // A's own sale, to edit and to refund.
    const Json tea{{"product_id", nullptr}, {"quantity", 2}, {"unit_price", 10.0}, {"tax", 0.0}, {"discount", 0.0},
                   {"product_name", "Tea"}, {"cost", 10.0},
                   {"metadata", {{"unit", "qty"}, {"tax_id", ""}, {"portion_type_id", ""}, {"price_list_id", ""}}}};
    const auto bill = [&](int pieces) {
        Json item = tea;
        item["quantity"] = pieces;
        const double total = 10.0 * pieces;
        return Json{{"store_id", a.storeId}, {"print_mode", Json::array()},
                    {"bill", {{"grand_total", total}, {"total_tax", 0.0}, {"bill_discount", 0.0},
                              {"total_discount", 0.0}, {"subtotal", total}, {"notes", ""}}},
                    {"items", Json::array({item})},
                    {"payments", {{"total_paid_amount", total},
                                  {"lines", Json::array({{{"line_no", 1}, {"method_id", "cash"}, {"method_code", "cash"},
                                                          {"method_name", "Cash"}, {"paid_amount", total}}})}}}};
    };
    const auto sale = asA->post("/functions/v1/create_bill_and_render", bill(2));
    ASSERT_EQ(sale.status, 200) << sale.body.toStdString();
    const std::string billOfA = sale.json()["result"]["bill_id"];
    const std::string sequenceOfA = sale.json()["result"]["sequence_id"];

    struct Case
    {
        std::string name;
        std::string writer; // the table or the call written to
        std::string table;  // whose row the id names
        std::function<HttpResult()> send;
        std::string message = "reference_to_another_store";
    };
    std::vector<Case> cases;

    for (const Table &table : tables()) {
        if (table.access != Access::Store)
            continue;
        const QString base = QString::fromStdString("/rest/v1/" + table.name);
        for (const Column &column : table.columns) {
            std::vector<std::pair<std::string, Json>> namings; // (table named, value written)
            if (column.references && column.name != table.storeColumn) {
                const Table *target = orvek::backend::schema::findTable(column.references->table);
                if (target->access == Access::Store)
                    namings.emplace_back(target->name, idOfB(target->name, column.references->column));
            }
            for (const auto &reference : column.idsInside) {
                Json document = Json::object();
                placeReferenceAt(document, reference.path, idOfB(reference.table));
                namings.emplace_back(reference.table, document);
            }
            // Tables only the backend's handlers write refuse any REST write first (403).
            using Kind = orvek::backend::rights::Rule::Kind;
            for (const auto &[named, value] : namings) {
                const std::string what = table.name + "." + column.name + " naming B's " + named + " (" + value.dump() + ")";
                if (table.rights.insert.kind != Kind::Nobody) {
                    Json body = samplesOfA.insertBody(table);
                    body[column.name] = value;
                    cases.push_back({"REST insert into " + what, table.name, named,
                                     [&asA, base, body] { return asA->post(base, body); }});
                }
                if (table.rights.update.kind != Kind::Nobody) {
                    const QString own = base + "?" + SampleRows::keyFilter(table, samplesOfA.seed(table));
                    const Json change{{column.name, value}};
                    cases.push_back({"REST update of " + what, table.name, named,
                                     [&asA, own, change] { return asA->patch(own, change); }});
                }
            }
        }
    }

    for (const auto &[path, named] : orvek::backend::functions::billReferences()) {
        for (const char *action : {"sale", "edit", "refund"}) {
            Json body = bill(1);
            if (std::string(action) == "edit")
                body["existing_bill_id"] = billOfA;
            if (std::string(action) == "refund")
                body["refund_of_bill_id"] = billOfA;
            // An id names its row however it is written: B's in capitals is still B's.
            const std::string id = idOfB(named);
            const std::string inCapitals = QString::fromStdString(id).toUpper().toStdString();
            for (const std::string &written : {id, inCapitals}) {
                Json naming = body;
                placeReferenceAt(naming, path, written);
                cases.push_back({std::string("bill ") + action + " naming B's " + named + " at " + path
                                     + (written == id ? "" : " in capitals"),
                                 "create_bill_and_render", named, [&asA, naming] {
                                     return asA->post("/functions/v1/create_bill_and_render", naming);
                                 }});
            }
        }
    }

    const std::string customerOfB = idOfB("customers");
    for (const char *history : {"rpc_customer_bill_history", "rpc_customer_loyalty_history"}) {
        const Json body{{"p_customer_id", customerOfB}, {"p_limit", 20}, {"p_offset", 0}};
        cases.push_back({std::string(history) + " of B's customer", history, "customers", [&asA, history, body] {
                             return asA->post(QString::fromLatin1("/rest/v1/rpc/") + history, body);
                         }});
    }
    const Json label{{"product_id", idOfB("products")}, {"copies", 1}};
    cases.push_back({"label of B's product", "label_and_render", "products",
                     [&asA, label] { return asA->post("/functions/v1/label_and_render", label); }});
    const Json close{{"p_sequence_id", sequenceOfA},
                     {"p_declared_methods", Json::array({{{"method_id", idOfB("store_payment_methods")},
                                                          {"declared_amount", 1.0}}})},
                     {"p_counts", Json::array()}, {"p_is_blind", false}};
    cases.push_back({"cash close declaring B's payment method", "rpc_cash_close_v2", "store_payment_methods",
                     [&asA, close] { return asA->post("/rest/v1/rpc/rpc_cash_close_v2", close); },
                     "declared method is not a payment method of this store"});

    const auto everything = [&] {
        std::string out;
        for (const Table &table : tables())
            out += contentsOf(backend, table);
        return out;
    };
    std::map<std::string, std::set<std::string>> namedBy; // writer: the tables whose ids it was refused
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = everything();
        const HttpResult answer = c.send();
        EXPECT_EQ(answer.status, 400) << answer.body.toStdString();
        EXPECT_EQ(answer.json().value("message", ""), c.message) << answer.body.toStdString();
        EXPECT_EQ(everything(), before);
        namedBy[c.writer].insert(c.table);
    }
    // The ids each writer of a sale and its catalogue names are among them.
    const std::map<std::string, std::set<std::string>> named = {
        {"create_bill_and_render",
         {"products", "tax_configurations", "portion_types", "price_lists", "customers", "store_payment_methods"}},
        {"held_bills", {"products", "tax_configurations", "portion_types", "price_lists", "customers", "restaurant_tables"}},
        {"products", {"tax_configurations", "product_categories"}},
        {"product_prices", {"products", "price_lists", "portion_types"}},
        {"loyalty_memberships", {"customers"}},
        {"restaurant_tables", {"restaurant_floors"}},
        {"label_and_render", {"products"}},
        {"rpc_customer_bill_history", {"customers"}},
    };
    for (const auto &[writer, kinds] : named)
        for (const std::string &kind : kinds)
            EXPECT_TRUE(namedBy[writer].count(kind)) << writer << " naming " << kind;

    // The same writes naming A's own rows go through: the refusal is of B's ids, not of ids.
    Json own = bill(1);
    placeReferenceAt(own, "items[].product_id", samplesOfA.seed(*orvek::backend::schema::findTable("products"))["id"]);
    placeReferenceAt(own, "bill.customer_id", samplesOfA.seed(*orvek::backend::schema::findTable("customers"))["id"]);
    EXPECT_EQ(asA->post("/functions/v1/create_bill_and_render", own).status, 200);
    Json held = samplesOfA.insertBody(*orvek::backend::schema::findTable("held_bills"));
    placeReferenceAt(held["data"], "items[].metadata.tax_id",
                     samplesOfA.seed(*orvek::backend::schema::findTable("tax_configurations"))["id"]);
    placeReferenceAt(held["data"], "items[].product_id", "a product deleted since");
    EXPECT_EQ(asA->post("/rest/v1/held_bills", held).status, 201);
}

} // namespace

namespace {

// The member calls take a member id alone: another store's member is not found
// (404), and keeps its name, PIN, sessions and terminals.
TEST(EveryProcedureNamingAStore, MemberCallsNeverReachAnotherStoresMember)
{
    TestBackend backend;
    const auto a = backend.createStoreWithMember("Shop A");
    const auto b = backend.createStoreWithMember("Shop B");
    const auto cashierOfB = backend.addMember(b);
    backend.sql("INSERT INTO auth_sign_in_devices (id, token_hash, phone, member_id, terminal_id, last_used_at) "
                "VALUES (lower(hex(randomblob(16))), 'terminal-of-b', ?, ?, lower(hex(randomblob(16))), 1)",
                {cashierOfB.phone, cashierOfB.memberId});
    const auto rowsOfB = [&] {
        std::string out;
        for (const char *table : {"store_members", "auth_sign_in_devices"})
            for (const auto &row : backend.sql(std::string("SELECT * FROM ") + table + " WHERE " +
                                                   (std::string(table) == "store_members" ? "id" : "member_id") + " = ?",
                                               {cashierOfB.memberId}))
                out += row.dump();
        for (const auto &row : backend.sql("SELECT revoked_at FROM auth_sessions WHERE member_id = ?", {cashierOfB.memberId}))
            out += row.dump();
        return out;
    };
    const std::string before = rowsOfB();
    auto asA = backend.clientFor(a);
    const json id = cashierOfB.memberId;
    const struct
    {
        const char *function;
        json body;
    } cases[] = {
        {"sign_out_member", {{"member_id", id}}},
        {"update_member_pin", {{"member_id", id}, {"pin", "909090"}}},
        {"update_member_info",
         {{"member_id", id}, {"display_name", "Taken"}, {"store_role_id", ""}, {"code", ""}, {"is_active", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.function);
        const auto answer = asA->post(QString::fromLatin1("/functions/v1/") + c.function, c.body);
        EXPECT_EQ(answer.status, 404) << answer.body.toStdString();
        EXPECT_EQ(answer.body.indexOf(QByteArray::fromStdString(b.storeId)), -1);
    }
    EXPECT_EQ(rowsOfB(), before);
    EXPECT_EQ(backend.clientFor(cashierOfB)->get("/rest/v1/products?select=id").status, 200) << "B's session stands";
}

} // namespace
