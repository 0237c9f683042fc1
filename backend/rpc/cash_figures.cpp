/*
 * Turns a cash sequence's stored tallies into figures per payment method, and those into tender
 * splits and summary rows. sequenceMethodFigures starts from the store's enabled methods, adds
 * each tally row to its matching method or to a new one, and works out the expected amounts last,
 * once all rows are in. tenderSplit and byMethodRows then work on that list without the database.
 * Sums stay in whole cents and become doubles only on output. activeDrawerId stands apart and may
 * write, creating a drawer when no active one is found.
 */
#include "backend/rpc/cash_figures.h"

#include "backend/schema/value_codec.h"
#include "json/json_read.h"
#include "json/ordered_json.h"
#include "money/money.h"

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// A missing key, a null and a value that is not text all read as empty, so callers have a single
// "no value" case to test.
std::string cashFigureText(const Json &row, const char *key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Null or missing reads as 0. A floating value is cut toward zero, so 12.9 gives 12.
std::int64_t cashFigureInteger(const Json &row, const char *key)
{
    const auto it = row.find(key);
    if (it == row.end() || !it->is_number())
        return 0;
    return it->is_number_integer() ? it->get<std::int64_t>() : static_cast<std::int64_t>(it->get<double>());
}

// The cast to unsigned char is needed because bytes above 127 can be negative as char, and tolower
// is undefined for such values.
std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The code decides when there is one; the tender group counts only without it. A method with code
// "voucher" in group "cash" gets no opening cash, though tenderSplit still adds it to the cash
// group.
bool isCashMethod(const MethodFigures &method)
{
    return lowered(method.code) == "cash" || (method.code.empty() && lowered(method.tenderGroup) == "cash");
}

// The store's enabled methods in its order.
std::vector<MethodFigures> storeMethods(db::Database &db, const Json &storeId)
{
    std::vector<MethodFigures> methods;
    // "display_order IS NULL" sorts first as 0 or 1, which puts methods without a position last:
    // 1, 2, then null. A null is_enabled counts as enabled.
    for (const auto &row : db.query("SELECT s.method_id, m.code, m.label, m.tender_group, s.allow_declare "
                                    "FROM store_payment_methods s JOIN payment_methods_master m ON m.id = s.method_id "
                                    "WHERE s.store_id = ? AND COALESCE(s.is_enabled, 1) = 1 "
                                    "ORDER BY s.display_order IS NULL, s.display_order, m.label",
                                    {storeId})) {
        MethodFigures method;
        method.methodId = cashFigureText(row, "method_id");
        method.code = cashFigureText(row, "code");
        method.name = cashFigureText(row, "label");
        method.tenderGroup = cashFigureText(row, "tender_group");
        // Unlike is_enabled, a null here means no.
        method.allowDeclare = cashFigureInteger(row, "allow_declare") != 0;
        methods.push_back(std::move(method));
    }
    return methods;
}

// Compares by the strongest key the payment has: the id if present, else the code in any letter
// case, else the name. There is no fallback, so an unknown id does not match by code, and a bare
// name matches only an entry that has neither id nor code. The pointer leads into the vector and
// dies when it grows.
MethodFigures *matchingMethod(std::vector<MethodFigures> &methods, const std::string &methodId,
                              const std::string &code, const std::string &name)
{
    for (auto &method : methods) {
        if (!methodId.empty() ? method.methodId == methodId
                              : (!code.empty() ? lowered(method.code) == lowered(code)
                                               : method.methodId.empty() && method.code.empty() && method.name == name))
            return &method;
    }
    return nullptr;
}

// A method met only in the payments: named from the catalogue when it is one.
MethodFigures paymentOnlyMethod(db::Database &db, const std::string &methodId, const std::string &code,
                                const std::string &name)
{
    // The group "other" stands until the catalogue supplies one.
    MethodFigures method{methodId, code, name, "other"};
    const auto catalogue = !methodId.empty()
                               ? db.query("SELECT code, label, tender_group FROM payment_methods_master WHERE id = ?", {methodId})
                               : db.query("SELECT code, label, tender_group FROM payment_methods_master WHERE lower(code) = lower(?)",
                                          {code});
    if (!catalogue.empty()) {
        // The payment's own code and name win and the catalogue only fills the blanks, whereas the
        // group comes from the catalogue whenever it has one.
        method.code = method.code.empty() ? cashFigureText(catalogue.front(), "code") : method.code;
        method.name = method.name.empty() ? cashFigureText(catalogue.front(), "label") : method.name;
        const std::string group = cashFigureText(catalogue.front(), "tender_group");
        method.tenderGroup = group.empty() ? method.tenderGroup : group;
    }
    return method;
}

} // namespace

Cents centsOf(double amount)
{
    return Money::ofDouble(amount).cents();
}

double amountOfCents(Cents cents)
{
    return Money::fromCents(cents).toDouble();
}

std::vector<MethodFigures> sequenceMethodFigures(db::Database &db, const Json &sequence)
{
    const Json storeId = sequence.value("store_id", Json());
    std::vector<MethodFigures> methods = storeMethods(db, storeId);
    // The sequence's running totals per method: a row per method and kind of bill,
    // kept by every write of a bill or payment; a sale's payment lines count one each.
    const auto paid = db.query(
        "SELECT method_id, method_code AS code, method AS name, is_refund AS refund, lines, cents"
        " FROM cash_sequence_method_tallies WHERE sequence_id = ? AND lines <> 0"
        " ORDER BY method_id, method_code, method, is_refund",
        {sequence.value("id", Json())});
    // One method can have several rows, such as sales and refunds, and they all add up in the same
    // entry. The query's order keeps the appended methods in a stable sequence.
    for (const auto &row : paid) {
        const std::string methodId = cashFigureText(row, "method_id");
        const std::string code = cashFigureText(row, "code");
        const std::string name = cashFigureText(row, "name");
        MethodFigures *method = matchingMethod(methods, methodId, code, name);
        if (!method) {
            methods.push_back(paymentOnlyMethod(db, methodId, code, name));
            // Taken after push_back, which may move the whole vector.
            method = &methods.back();
        }
        const Cents cents = cashFigureInteger(row, "cents");
        if (cashFigureInteger(row, "refund") != 0) {
            // Refund totals are kept positive whichever sign the tally has: -500 and 500 both add
            // 500, to be subtracted below. Refund lines do not raise salesCount.
            method->refundCents += cents < 0 ? -cents : cents;
        } else {
            method->salesCount += cashFigureInteger(row, "lines");
            method->salesCents += cents;
        }
    }
    const Json start = sequence.value("start_amount_cash", Json());
    const Cents startCash = start.is_number() ? centsOf(start.get<double>()) : 0;
    // The opening cash goes to the first cash method only, or two cash methods would both claim
    // it. With sales of 20000, refunds of 1500 and 10000 at the start, that method expects 28500
    // cents. Without a cash method it is added nowhere.
    bool startCounted = false;
    for (auto &method : methods) {
        method.expectedCents = method.salesCents - method.refundCents;
        if (!startCounted && isCashMethod(method)) {
            method.expectedCents += startCash;
            startCounted = true;
        }
    }
    return methods;
}

// A null pointer and an empty map differ: null splits the expected amounts, while an empty map
// means nothing was declared and gives zeros.
TenderSplit tenderSplit(const std::vector<MethodFigures> &methods, const std::map<std::string, Cents> *amountByMethodId)
{
    TenderSplit split;
    for (const auto &method : methods) {
        Cents amount = method.expectedCents;
        if (amountByMethodId) {
            const auto found = amountByMethodId->find(method.methodId);
            amount = found == amountByMethodId->end() || method.methodId.empty() ? 0 : found->second;
        }
        // An empty or unknown group falls to "other", so the three parts always add up to the full
        // sum.
        const std::string group = lowered(method.tenderGroup);
        (group == "cash" ? split.cash : group == "card" ? split.card : split.other) += amount;
    }
    return split;
}

Json byMethodRows(const std::vector<MethodFigures> &methods, bool closed, const std::map<std::string, Cents> &declared)
{
    Json rows = Json::array();
    const char *status = closed ? "closed" : "open";
    Cents expectedTotal = 0, salesTotal = 0, declaredTotal = 0, differenceTotal = 0;
    std::int64_t countTotal = 0;
    bool anyDeclared = false;
    for (const auto &method : methods) {
        // While the sequence is open the declarations are ignored, even if some are passed.
        const auto found = closed ? declared.find(method.methodId) : declared.end();
        // Null and 0 are different answers: against 50.00 expected, a declared 0 gives a
        // difference of -50.00, while an undeclared method gives null.
        const bool isDeclared = found != declared.end() && !method.methodId.empty();
        Json row{{"code", method.code.empty() ? Json() : Json(method.code)},
                 {"method", method.name.empty() ? Json(method.code) : Json(method.name)},
                 {"status", status},
                 {"declared", isDeclared ? Json(amountOfCents(found->second)) : Json()},
                 {"expected", amountOfCents(method.expectedCents)},
                 {"method_id", method.methodId.empty() ? Json() : Json(method.methodId)},
                 {"difference", isDeclared ? Json(amountOfCents(found->second - method.expectedCents)) : Json()},
                 {"sales_count", method.salesCount},
                 {"sales_amount", amountOfCents(method.salesCents)},
                 {"tender_group", method.tenderGroup.empty() ? Json() : Json(method.tenderGroup)},
                 {"allow_declare", method.allowDeclare}};
        rows.push_back(std::move(row));
        // Expected and sales totals span every method, but the declared and difference totals only
        // the declared ones. With cash at 100.00 declared as 99.50 and card at 50.00 undeclared,
        // TOTAL shows expected 150.00, declared 99.50 and difference -0.50, so its columns need
        // not subtract.
        expectedTotal += method.expectedCents;
        salesTotal += method.salesCents;
        countTotal += method.salesCount;
        if (isDeclared) {
            anyDeclared = true;
            declaredTotal += found->second;
            differenceTotal += found->second - method.expectedCents;
        }
    }
    // This row has no "method_id" key, not even a null one, and cashReportPayload recognises the
    // total by that.
    rows.push_back(Json{{"code", Json()},
                        {"method", "TOTAL"},
                        {"status", status},
                        {"declared", anyDeclared ? Json(amountOfCents(declaredTotal)) : Json()},
                        {"expected", amountOfCents(expectedTotal)},
                        {"difference", anyDeclared ? Json(amountOfCents(differenceTotal)) : Json()},
                        {"sales_count", countTotal},
                        {"sales_amount", amountOfCents(salesTotal)},
                        {"tender_group", Json()},
                        {"allow_declare", false}});
    return rows;
}

std::string activeDrawerId(db::Database &db, const std::string &storeId)
{
    // The id breaks ties between equal creation times, so repeated calls pick the same drawer. A
    // null is_active counts as active.
    const auto active = db.query("SELECT id FROM cash_drawers WHERE store_id = ? AND COALESCE(is_active, 1) = 1 "
                                 "ORDER BY created_at, id LIMIT 1",
                                 {storeId});
    if (!active.empty())
        return active.front()["id"].get<std::string>();
    // Also reached when the store has drawers but all are inactive; those are left as they are.
    const std::string id = schema::newUuid();
    const std::string now = schema::nowTimestamp();
    db.query("INSERT INTO cash_drawers (id, store_id, name, is_shared, auto_new_seq, is_active, metadata, created_at, "
             "updated_at) VALUES (?, ?, 'Main Drawer', 0, 1, 1, '{}', ?, ?)",
             {id, storeId, now, now});
    return id;
}

} // namespace orvek::backend::rpc
