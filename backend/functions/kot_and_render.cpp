/*
 * Turns a held order into kitchen tickets. The handler checks the request and that no other
 * session holds the order, then loads its data; kitchenLines picks the lines still to be announced
 * and settles their printers. Those lines are grouped by printer, each group is rendered as one
 * print job, and a log row is written last. The KitchenLine list is the shared state: tickets, log
 * and answer are all built from it, and its keys lead back to the order's items for their notes.
 */
#include "backend/functions/kot_and_render.h"

#include "backend/functions/bill_receipt.h"
#include "backend/backend_config.h"
#include "backend/http/api_error.h"
#include "backend/rest/table_api.h"
#include "backend/rights/held_bill_rules.h"
#include "backend/rpc/store_clock.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"

#include <QDateTime>

#include <cmath>
#include <map>

namespace orvek::backend::functions {

namespace {

using Json = nlohmann::ordered_json;

// One line of the held order that the kitchen must hear about.
struct KitchenLine
{
    // The line id, or "item-N" by position when the order gives none; it ties the line to its
    // entry in itemsByKey.
    std::string key;
    std::string lineId;
    std::string name;
    std::string status; // "notSent" or "cancelled"
    // The quantity as the kitchen reads it, with " kg" on a weighed line, while `qty` is the whole
    // number reported in the answer and the log.
    std::string ticketText;
    std::int64_t qty = 1;
    std::vector<std::int64_t> printers;
    // True when neither the line nor its product named a printer and printer 1 was put in.
    bool printerDefaulted = false;

    bool isCancellation() const { return status == "cancelled"; }
};

std::string trimmed(const std::string &text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

Json heldOrderData(rpc::CallContext &context, const std::string &heldBillId)
{
    // An id that is not a UUID skips the query and ends in the same 404 as an unknown one.
    const Json rows = schema::isUuid(heldBillId)
                          ? rest::selectRows(context, "held_bills",
                                             rest::queryOf({{"select", "data"}, {"id", rest::equalTo(heldBillId)}}))
                          : Json::array();
    if (rows.empty())
        throw ApiError(404, "P0002", "held_bill_not_found");
    const Json data = rows.front().value("data", Json());
    // The later steps call value() on the data, which throws on JSON that is not an object, so
    // this is settled here with a clear 400.
    if (!data.is_object())
        throw ApiError(400, "P0001", "held bill has no order data");
    return data;
}

// The line's own printers win over the product's. Entries that are not positive integers are
// dropped, so a list such as [0, "2"] counts as empty and the product's printers are used.
std::vector<std::int64_t> printerNumbers(rpc::CallContext &context, const Json &item)
{
    std::vector<std::int64_t> numbers;
    const Json listed = item.value("printer_no", Json());
    if (listed.is_array())
        for (const auto &n : listed)
            if (n.is_number_integer() && n.get<std::int64_t>() > 0)
                numbers.push_back(n.get<std::int64_t>());
    const std::string productId = jsonString(item, "product_id");
    // A line of no catalogue product (an open item) has no printers of its own.
    if (numbers.empty() && schema::isUuid(productId)) {
        // A printer row whose `active` is null counts as active; only false leaves it out.
        const Json rows = rest::selectRows(context, "product_printer_numbers",
                                           rest::queryOf({{"select", "printer_no"},
                                                          {"product_id", rest::equalTo(productId)},
                                                          {"or", "(active.is.null,active.is.true)"},
                                                          {"order", "sort_order.nullsfirst,printer_no.nullsfirst"}}));
        for (const auto &row : rows)
            numbers.push_back(row["printer_no"].get<std::int64_t>());
    }
    return numbers;
}

// The whole pieces of a counted line (at least 1); a weighed line is one item.
std::int64_t ticketQuantity(const Json &quantity, bool weighed)
{
    if (weighed || !quantity.is_number())
        return 1;
    if (quantity.is_number_integer())
        return quantity.get<std::int64_t>();
    // Fractions round to the nearest whole, halves upwards: 2.5 gives 3, while 0.4 would give 0
    // and is raised to 1.
    return std::max<std::int64_t>(1, std::llround(quantity.get<double>()));
}

std::vector<KitchenLine> kitchenLines(rpc::CallContext &context, const Json &data)
{
    std::vector<KitchenLine> lines;
    const Json items = data.value("items", Json::array());
    if (!items.is_array())
        return lines;
    for (size_t i = 0; i < items.size(); ++i) {
        const Json &item = items[i];
        // Only an explicit false keeps a line from the kitchen; a line without the flag is sent.
        if (!item.is_object() || item.value("send_to_kitchen", Json(true)) == Json(false))
            continue;
        std::string status = trimmed(jsonString(item, "kot_send_status"));
        // A line with no status has not been sent yet.
        if (status.empty())
            status = "notSent";
        // Any other status, such as "sent", drops the line, so a repeated call prints a line again
        // until its stored status changes.
        if (status != "notSent" && status != "cancelled")
            continue;
        KitchenLine line;
        line.lineId = jsonString(item, "line_id");
        // N is the place in the whole item list, not among the kept lines: a third item without an
        // id is "item-3" even if the first two were skipped. itemsByKey must build its keys the
        // same way.
        line.key = line.lineId.empty() ? "item-" + std::to_string(i + 1) : line.lineId;
        line.name = jsonString(item, "product_name");
        line.status = status;
        const bool weighed = jsonString(item.value("metadata", Json::object()), "unit") == "kg";
        const Json quantity = item.value("quantity", Json());
        line.qty = ticketQuantity(quantity, weighed);
        line.ticketText = quantityText(quantity) + (weighed ? " kg" : "");
        line.printers = printerNumbers(context, item);
        // Without a printer the line would fall into no group below and reach no ticket, though it
        // would still be logged.
        if (line.printers.empty()) {
            line.printers = {1};
            line.printerDefaulted = true;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

Json integers(const std::vector<std::int64_t> &numbers)
{
    Json list = Json::array();
    for (const auto n : numbers)
        list.push_back(n);
    return list;
}

// What the kitchen reads for one line: a cancellation says so, a note follows the name.
Json ticketRow(const KitchenLine &line, const Json &item)
{
    std::string name = line.isCancellation() ? "CANCEL " + line.name : line.name;
    const std::string note = trimmed(jsonString(item, "note"));
    if (!note.empty())
        name += " (" + note + ")";
    // The minus sign goes before the quantity text, so a cancelled "2" reads "-2" beside "CANCEL"
    // and the name.
    return {{"name", name}, {"qty", line.isCancellation() ? "-" + line.ticketText : line.ticketText}};
}

// The line as a print job lists it; a line with two printers appears in two jobs.
Json ticketItem(const KitchenLine &line)
{
    return {{"key", line.key},
            {"line_id", line.lineId},
            {"name", line.name},
            {"qty", line.qty},
            {"line_type", line.isCancellation() ? "cancel" : "new"},
            {"printer_nos", integers(line.printers)},
            {"printer_defaulted", line.printerDefaulted}};
}

// The line as the log and the answer record it, once however many printers it has.
// `send_to_kitchen` can be fixed to true because kitchenLines dropped the others. `newKotStatus`
// only tells the status that follows from printing; nothing here writes it to the order.
Json printedItem(const KitchenLine &line)
{
    return {{"key", line.key},
            {"line_id", line.lineId},
            {"name", line.name},
            {"qty", line.qty},
            {"send_to_kitchen", true},
            {"printers", integers(line.printers)},
            {"printer_defaulted", line.printerDefaulted},
            {"previousKotStatus", line.status},
            {"newKotStatus", line.isCancellation() ? "removed" : "sent"},
            {"action", line.isCancellation() ? "cancel" : "print"}};
}

// The held order's items by line key, for the notes the ticket prints.
std::map<std::string, Json> itemsByKey(const Json &data)
{
    std::map<std::string, Json> byKey;
    const Json items = data.value("items", Json::array());
    for (size_t i = 0; items.is_array() && i < items.size(); ++i) {
        const std::string lineId = jsonString(items[i], "line_id");
        // A later item with the same line id replaces the earlier one, so ids need to be unique
        // for each line to get its own note.
        byKey[lineId.empty() ? "item-" + std::to_string(i + 1) : lineId] = items[i];
    }
    return byKey;
}

} // namespace

rpc::CallResult kotAndRender(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore();
    const Json &body = context.body;
    const Json heldBillId = body.value("held_bill_id", Json());
    if (!heldBillId.is_string() || heldBillId.get<std::string>().empty())
        throw errors::badRequest("held_bill_id must be a text");
    // A request without a print type counts as "combined".
    const Json printType = body.value("print_type", Json("combined"));
    if (printType != Json("combined"))
        throw errors::badRequest("print_type must be \"combined\"");

    // A terminal that lost the order to another (a table taken over) must not
    // send the other's lines to the kitchen.
    if (const auto holder = rights::heldOrderHolderBesides(context.db, storeId, heldBillId.get<std::string>(),
                                                           context.caller.sessionId,
                                                           rights::heldOrderClaimCutoff(context.config)))
        throw rights::heldOrderTaken(*holder);
    const Json data = heldOrderData(context, heldBillId.get<std::string>());
    const std::vector<KitchenLine> lines = kitchenLines(context, data);
    const std::map<std::string, Json> items = itemsByKey(data);

    // One combined ticket per printer, printers in ascending order.
    std::map<std::int64_t, std::vector<const KitchenLine *>> byPrinter;
    // The groups hold pointers into `lines`, which must therefore stay unchanged until the jobs
    // are built. A line with printers 1 and 3 joins both groups.
    for (const auto &line : lines)
        for (const auto n : line.printers)
            byPrinter[n].push_back(&line);

    // Taken once, so all tickets of one call carry the same time, in the store's saved zone.
    const std::string when =
        rpc::printedTime(QDateTime::currentDateTime(), rpc::StoreClock::savedZone(context.db, storeId));
    Json jobs = Json::array();
    Json printers = Json::array();
    for (const auto &[printerNo, printerLines] : byPrinter) {
        Json rows = Json::array();
        Json jobItems = Json::array();
        for (const KitchenLine *line : printerLines) {
            // at() throws on an unknown key; it finds each line because both sides derive keys
            // from the same `data`.
            rows.push_back(ticketRow(*line, items.at(line->key)));
            jobItems.push_back(ticketItem(*line));
        }
        Json ticket{{"bill",
                     {{"order_ref", jsonString(data, "order_number")},
                      {"date", when},
                      {"table_name", jsonString(data, "table_name")},
                      {"notes", jsonString(data, "note")}}},
                    {"items", rows}};
        const PrintedDocument printed = printDocument(context.db, storeId, "kot", std::move(ticket));
        printers.push_back(printerNo);
        jobs.push_back({{"printer_no", printerNo},
                        {"output", "escpos"},
                        {"kind", "kot"},
                        {"payload_base64", printed.escpos.toBase64().toStdString()},
                        {"preview", printed.preview},
                        {"printable_items", printerLines.size()},
                        {"items", jobItems},
                        {"meta",
                         {{"driver", "escpos"}, {"bytes", printed.escpos.size()}, {"width_chars", printed.widthChars}}}});
    }

    Json printedItems = Json::array();
    for (const auto &line : lines)
        printedItems.push_back(printedItem(line));

    // `printable_items` counts each line once here but per printer inside a job: one line on two
    // printers gives 1 here and 1 in each of two jobs.
    Json answer{{"ok", true},
                {"output", "escpos"},
                {"kind", "kot"},
                {"result_status", lines.empty() ? "nothing_to_print" : "rendered"},
                {"print_type", "combined"},
                {"printers", printers},
                {"printable_items", lines.size()},
                {"jobs", jobs},
                {"order_updated", false}};
    // Logged only after every ticket has rendered, so an exception while rendering leaves no log
    // row; a call with nothing to print leaves none either.
    if (!lines.empty()) {
        const std::string logId = schema::newUuid();
        // A caller without a member id is stored and answered as null, not as an empty text.
        const Json sentBy = context.caller.memberId.empty() ? Json() : Json(context.caller.memberId);
        context.db.query("INSERT INTO kot_logs (id, store_id, held_bill_id, sent_by_member_id, print_type, items, "
                         "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
                         {logId, storeId, heldBillId, sentBy, "combined", printedItems.dump(),
                          schema::nowTimestamp()});
        answer["kot_log"] = {{"inserted", true}, {"id", logId}, {"sent_by_member_id", sentBy}};
    }
    answer["printed_items"] = printedItems;
    return rpc::CallResult::ok(answer);
}

} // namespace orvek::backend::functions
