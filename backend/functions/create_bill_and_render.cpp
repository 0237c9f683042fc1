/*
 * Creates, edits or refunds a bill of the caller's store and answers with its numbers, totals and,
 * on request, a receipt. The entry point reads the request, checks rights and foreign ids, and
 * replays the filed answer if the idempotency key was used before. Otherwise a writer stores the
 * bill with its lines and payments and returns the facts that loyalty posting, receipt and answer
 * share. Order matters: those checks come before an invoice number is taken, and the answer is
 * filed last, once all it describes is written.
 */
#include "backend/functions/create_bill_and_render.h"

#include "backend/functions/bill_loyalty.h"
#include "backend/functions/bill_receipt.h"
#include "backend/functions/bill_refund_check.h"
#include "backend/functions/bill_request.h"
#include "backend/functions/bill_rights.h"
#include "backend/rest/store_references.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/schema/value_codec.h"
#include "json/json_read.h"
#include "money/money_json.h"

#include <cstdio>

namespace orvek::backend::functions {

namespace {

// Database columns and request fields may be null or of another type; those give the fallback
// instead of a thrown type error.
std::string textOr(const Json &value, const std::string &fallback = {})
{
    return value.is_string() ? value.get<std::string>() : fallback;
}

// Loads a bill the caller may work on. A missing bill, a deleted one and one of another store all
// give the same 404, so the answer does not reveal which it was. A null is_deleted counts as not
// deleted.
Json liveBill(db::Database &db, const std::string &storeId, const std::string &billId)
{
    if (billId.empty())
        throw billRefusal(404, "bill_not_found");
    auto rows = db.query("SELECT * FROM bills WHERE id = ? AND store_id = ? AND COALESCE(is_deleted, 0) = 0",
                         {billId, storeId});
    if (rows.empty())
        throw billRefusal(404, "bill_not_found");
    // The column holds JSON as text; it is parsed here so that callers can read its keys directly.
    rows.front()["metadata"] = schema::storedJson(rows.front()["metadata"]);
    return rows.front();
}

// A bill without a sequence, or whose sequence row no longer exists, counts as not closed and
// stays editable.
bool sequenceClosed(db::Database &db, const Json &bill)
{
    if (bill.value("sequence_id", Json()).is_null())
        return false;
    const auto rows = db.query("SELECT closed_at FROM cash_sequences WHERE id = ?", {bill["sequence_id"]});
    return !rows.empty() && !rows.front().value("closed_at", Json()).is_null();
}

// Takes the next number in a single statement: the first bill of a store inserts 1, and each later
// one raises the stored value and returns it. Reading and raising separately could give two bills
// the same number.
std::int64_t nextInvoiceNumber(db::Database &db, const std::string &storeId)
{
    const auto rows = db.query("INSERT INTO invoice_counters (store_id, last_no) VALUES (?, 1) "
                               "ON CONFLICT (store_id) DO UPDATE SET last_no = last_no + 1 RETURNING last_no",
                               {storeId});
    return rows.front()["last_no"].get<std::int64_t>();
}

std::string invoiceText(std::int64_t number)
{
    char buffer[32];
    // Pads to six digits but never cuts: 42 gives "INV-000042" and 1234567 gives "INV-1234567".
    // The buffer has room for any 64-bit value.
    std::snprintf(buffer, sizeof buffer, "INV-%06lld", static_cast<long long>(number));
    return buffer;
}

std::string paymentMethods(const BillRequest &request)
{
    std::string names;
    // Joined in the order of the payment lines, and a method used twice is named twice: "Cash,
    // Card, Cash".
    for (const auto &line : request.payments)
        names += (names.empty() ? "" : ", ") + line.methodName;
    return names;
}

// The table is recorded on the items, not on the bill; the first item with a real name decides. A
// name of "-" counts as none.
std::string tableName(const BillRequest &request)
{
    for (const auto &item : request.items) {
        const std::string name = textOr(item.metadata.value("table_name", Json()));
        if (!name.empty() && name != "-")
            return name;
    }
    return {};
}

// What the later steps need to know about the bill just written, whether it was new or edited. The
// two refund fields stay empty for a sale.
struct StoredBill
{
    std::string id;
    Json drawerId;
    Json sequenceId;
    Json sequenceNo;
    // 0 when an edited bill's metadata holds no integer for it.
    std::int64_t invoiceSeq = 0;
    std::string invoiceNumber;
    std::string billDate;
    std::string refundOfBillId;
    std::string refundOfInvoice;
    Json memberId; // who rang it up
};

// Writes one request to the database. It keeps references to the context and the request, so both
// must outlive it; run() is the only way in and picks the path by action.
class BillWriter
{
public:
    BillWriter(rpc::CallContext &context, const BillRequest &request)
        : m_context(context), m_db(context.db), m_request(request), m_storeId(context.ownStore())
    {
    }

    StoredBill run()
    {
        switch (m_request.action) {
        case BillAction::Create:
            return createNew({});
        case BillAction::Refund: {
            // Loaded for two reasons: to refuse a refund of a bill that is not there, and to have
            // the original's invoice number for the receipt.
            const Json original = liveBill(m_db, m_storeId, m_request.refundOfBillId);
            // Must come before createNew, so that a refund the check refuses neither takes an
            // invoice number nor leaves a row.
            checkRefundAgainstOriginal(m_db, m_storeId, m_request.refundOfBillId, m_request.items,
                                       m_request.totals);
            // A refund is a bill of its own, with its own id and invoice number; the original's
            // row is not changed here.
            StoredBill stored = createNew(m_request.refundOfBillId);
            stored.refundOfBillId = m_request.refundOfBillId;
            stored.refundOfInvoice = textOr(original.value("invoice_number", Json()));
            return stored;
        }
        case BillAction::Update:
            return update();
        }
        return {};
    }

private:
    std::string billDate() const
    {
        // A date sent with the request is used as it stands; the current time stands in only when
        // none was sent.
        const std::string sent = textOr(m_request.bill.value("bill_date", Json()));
        return sent.empty() ? schema::nowTimestamp() : sent;
    }

    Json header(const std::string &key) const { return m_request.bill.value(key, Json()); }
    const BillTotals &totals() const { return m_request.totals; }
    // Turns an empty or missing text into null, so the customer columns hold NULL rather than an
    // empty string.
    Json optionalText(const std::string &key) const
    {
        const std::string value = textOr(header(key));
        return value.empty() ? Json() : Json(value);
    }

    // Builds the metadata in layers: the stored values on an edit, then the keys the request
    // sends, then the keys this code controls. A later layer replaces an earlier one.
    Json metadata(Json base, const StoredBill &stored, const std::string &refundOf) const
    {
        if (!base.is_object())
            base = Json::object();
        const Json sent = header("metadata");
        // Keys the request does not mention survive an edit, since only the sent ones are
        // overwritten.
        if (sent.is_object())
            for (const auto &[key, value] : sent.items())
                base[key] = value;
        // Makes the key present even without a value, but leaves a number from either earlier
        // layer alone.
        if (!base.contains("order_number"))
            base["order_number"] = nullptr;
        // Written after the sent keys, so a request cannot replace these five with its own values.
        base["payment_method"] = paymentMethods(m_request);
        base["bill_date"] = stored.billDate;
        base["refund_of_bill_id"] = refundOf.empty() ? Json() : Json(refundOf);
        base["table_name"] = tableName(m_request).empty() ? Json() : Json(tableName(m_request));
        // update() reads this value back to keep the number of an edited bill.
        base["invoice_no_seq"] = stored.invoiceSeq;
        return base;
    }

    // Shared by sales and refunds; refundOf is empty for a sale, and then the metadata holds null
    // for it.
    StoredBill createNew(const std::string &refundOf)
    {
        // Looked up before the invoice number is taken. The drawer may be absent and becomes null,
        // whereas the id and the number of the sequence are read as present.
        const Json sequence = rpc::latestOpenSequence(m_context);
        StoredBill stored;
        stored.id = schema::newUuid();
        stored.drawerId = sequence.value("drawer_id", Json());
        stored.sequenceId = sequence["id"];
        stored.sequenceNo = sequence["sequence_no"];
        stored.invoiceSeq = nextInvoiceNumber(m_db, m_storeId);
        stored.invoiceNumber = invoiceText(stored.invoiceSeq);
        stored.billDate = billDate();
        // The signed-in member, from the session: never a member a body names.
        stored.memberId = m_context.caller.memberId.empty() ? Json() : Json(m_context.caller.memberId);
        // One timestamp serves the bill, its lines and its payments, so they carry the same
        // creation time.
        const std::string now = schema::nowTimestamp();
        // Values are bound by position. is_deleted is a literal 0, so the 20 columns take 19
        // values; a new column needs its place in all three lists.
        m_db.query("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, metadata, drawer_id, "
                   "sequence_id, notes, user_id, customer_id, transaction_type, total_tax, bill_discount, "
                   "total_discount, subtotal, updated_at, is_deleted, customer_name, member_id) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)",
                   {stored.id, m_storeId, stored.invoiceNumber, moneyJson(totals().grandTotal), now,
                    metadata(Json::object(), stored, refundOf).dump(), stored.drawerId, stored.sequenceId,
                    textOr(header("notes")), m_context.caller.userId, optionalText("customer_id"),
                    m_request.isRefund ? "refund" : "sale", moneyJson(totals().totalTax),
                    moneyJson(totals().billDiscount), moneyJson(totals().totalDiscount), moneyJson(totals().subtotal),
                    now, optionalText("customer_name"), stored.memberId});
        writeLinesAndPayments(stored.id, now);
        return stored;
    }

    StoredBill update()
    {
        const Json existing = liveBill(m_db, m_storeId, m_request.existingBillId);
        // Refused before anything is changed: a bill of a closed cash sequence can no longer be
        // edited.
        if (sequenceClosed(m_db, existing))
            throw billRefusal(409, "sequence_closed_edit_denied");
        const Json oldMeta = existing.value("metadata", Json::object());
        std::string refundOf;
        if (m_request.isRefund) {
            // An edited refund may name its original again; if it does not, the link stored at
            // creation is used.
            refundOf = !m_request.refundOfBillId.empty() ? m_request.refundOfBillId
                                                         : textOr(oldMeta.value("refund_of_bill_id", Json()));
            // Called only for its refusal: an original that is unknown, deleted or not named at
            // all ends the edit with a 404.
            liveBill(m_db, m_storeId, refundOf);
            // The last argument names the refund being edited; a new refund has no stored row to
            // name.
            checkRefundAgainstOriginal(m_db, m_storeId, refundOf, m_request.items, m_request.totals,
                                       m_request.existingBillId);
        }
        StoredBill stored;
        stored.id = m_request.existingBillId;
        // Drawer and sequence come from the stored bill, not from the sequence open now, so an
        // edit does not move the bill to another sequence.
        stored.drawerId = existing.value("drawer_id", Json());
        stored.sequenceId = existing.value("sequence_id", Json());
        if (!stored.sequenceId.is_null()) {
            const auto rows = m_db.query("SELECT sequence_no FROM cash_sequences WHERE id = ?", {stored.sequenceId});
            stored.sequenceNo = rows.empty() ? Json() : rows.front()["sequence_no"];
        }
        // The edited bill keeps its invoice number; the counter is not touched.
        stored.invoiceNumber = textOr(existing.value("invoice_number", Json()));
        const Json seq = oldMeta.is_object() ? oldMeta.value("invoice_no_seq", Json()) : Json();
        stored.invoiceSeq = seq.is_number_integer() ? seq.get<std::int64_t>() : 0;
        stored.billDate = billDate();
        // An edit changes the bill, not who rang it up.
        stored.memberId = existing.value("member_id", Json());
        stored.refundOfBillId = refundOf;
        if (!refundOf.empty())
            stored.refundOfInvoice = textOr(liveBill(m_db, m_storeId, refundOf).value("invoice_number", Json()));
        const std::string now = schema::nowTimestamp();
        // Leaves created_at, the invoice number, drawer, sequence, user and member out, so these
        // keep the values from when the bill was made.
        m_db.query("UPDATE bills SET grand_total = ?, metadata = ?, notes = ?, customer_id = ?, transaction_type = ?, "
                   "total_tax = ?, bill_discount = ?, total_discount = ?, subtotal = ?, updated_at = ?, "
                   "customer_name = ? WHERE id = ? AND store_id = ?",
                   {moneyJson(totals().grandTotal), metadata(oldMeta, stored, refundOf).dump(),
                    textOr(header("notes")), optionalText("customer_id"), m_request.isRefund ? "refund" : "sale",
                    moneyJson(totals().totalTax), moneyJson(totals().billDiscount), moneyJson(totals().totalDiscount),
                    moneyJson(totals().subtotal), now, optionalText("customer_name"), stored.id, m_storeId});
        // Lines and payments are replaced as a whole, not matched one by one. Both deletes must
        // run before the new rows are written, since they select by bill id and would remove those
        // too. The new rows get new ids and the time of the edit.
        m_db.query("DELETE FROM bill_line_items WHERE bill_id = ? AND store_id = ?", {stored.id, m_storeId});
        m_db.query("DELETE FROM payments WHERE bill_id = ? AND store_id = ?", {stored.id, m_storeId});
        writeLinesAndPayments(stored.id, now);
        return stored;
    }

    void writeLinesAndPayments(const std::string &billId, const std::string &now)
    {
        // Name, unit price and cost are stored with the line itself, so reading the line does not
        // depend on what the product holds later.
        for (const auto &item : m_request.items)
            m_db.query("INSERT INTO bill_line_items (id, bill_id, product_id, quantity, unit_price, discount, tax, "
                       "total, store_id, metadata, created_at, product_name, cost_at_sale) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {schema::newUuid(), billId, item.productId, item.quantity.dump(), moneyJson(item.unitPrice),
                        moneyJson(item.discount), moneyJson(item.tax), moneyJson(item.total()), m_storeId,
                        item.metadata.dump(), now, item.name, moneyJson(item.cost)});
        for (const auto &line : m_request.payments) {
            // The amount column takes what was paid, while the metadata keeps what was handed over
            // and the change. Without a tendered figure the paid amount stands in: 18.00 paid is
            // recorded as 18.00 tendered.
            const Json meta{{"balance", moneyJson(line.change)},
                            {"tendered", moneyJson(line.tendered.value_or(line.paid))},
                            {"line_no", line.lineNo},
                            {"method_id", line.methodId},
                            {"method_code", line.methodCode},
                            {"details", line.details}};
            m_db.query("INSERT INTO payments (id, bill_id, method, amount, transaction_reference, created_at, "
                       "store_id, metadata, method_id, method_code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {schema::newUuid(), billId, line.methodName, moneyJson(line.paid),
                        line.details.value("transaction_reference", Json()), now, m_storeId, meta.dump(),
                        line.methodId, line.methodCode});
        }
    }

    rpc::CallContext &m_context;
    db::Database &m_db;
    const BillRequest &m_request;
    std::string m_storeId;
};

// The words are part of the answer that clients read. The return after the switch is reached only
// by a value outside the enum.
const char *modeName(BillAction action)
{
    switch (action) {
    case BillAction::Create: return "create";
    case BillAction::Update: return "update";
    case BillAction::Refund: return "refund";
    }
    return "create";
}

// Builds the answer from the request's totals and the stored facts, without loading the bill
// again. It is also the text filed for a repeated request, so a replay carries the same receipt.
Json answerFor(rpc::CallContext &context, const BillRequest &request, const StoredBill &stored)
{
    const BillTotals &totals = request.totals;
    Json answer{{"ok", true},
                {"result",
                 {{"mode", modeName(request.action)},
                  {"totals",
                   {{"paid", moneyJson(request.paidTotal())},
                    {"subtotal", moneyJson(totals.subtotal)},
                    {"tax_total", moneyJson(totals.totalTax)},
                    {"grand_total", moneyJson(totals.grandTotal)},
                    {"discount_total", moneyJson(totals.totalDiscount)}}},
                  {"bill_id", stored.id},
                  {"drawer_id", stored.drawerId},
                  {"sequence_id", stored.sequenceId},
                  {"sequence_no", stored.sequenceNo},
                  {"invoice_no_seq", stored.invoiceSeq},
                  {"invoice_number", stored.invoiceNumber}}},
                {"print_mode", request.print ? Json::array({"print"}) : Json::array()}};
    // The receipt is made only when printing was asked for; otherwise both of its keys are absent
    // and print_mode is an empty array.
    if (request.print) {
        // The cashier is looked up from the stored member, so an edited bill still prints the one
        // who rang it up, not the one who edited it.
        const PrintedDocument receipt = printReceipt(context.db, context.ownStore(), request,
                                                     ReceiptIdentity{stored.invoiceNumber, stored.billDate,
                                                                     stored.refundOfInvoice,
                                                                     cashierName(context.db, context.ownStore(),
                                                                                 stored.memberId)});
        // Printer commands are raw bytes, which a JSON string cannot carry, so they travel as
        // base64.
        answer["print_escpos_b64"] = receipt.escpos.toBase64().toStdString();
        answer["preview"] = receipt.preview;
    }
    answer["printer"] = {{"kind", request.printerKind}, {"version", 2}};
    return answer;
}

// A bill naming another store's row is refused before anything is numbered or stored.
void refuseAnotherStoresIds(rpc::CallContext &context)
{
    // Only the first foreign id found is reported, and the whole request is refused for it.
    const auto named = rest::firstOfAnotherStore(context.db, context.ownStore(),
                                                 rest::idsAt(context.body, billReferences()));
    if (named)
        throw billRefusal(400, rest::kAnotherStoresRow, rest::anotherStoresRowReason(*named));
}

} // namespace

rpc::CallResult createBillAndRender(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore(rpc::kNamedStore);
    const BillRequest request = readBillRequest(context.body);
    // Rights and foreign ids are checked before the lookup of earlier requests, so a repeated
    // request must pass them too before it gets the filed answer.
    requireBillRights(context, request);
    refuseAnotherStoresIds(context);

    // Without a key nothing is looked up or filed, and sending the request twice makes two bills.
    if (!request.idempotencyKey.empty()) {
        const auto earlier = context.db.query(
            "SELECT answer, request_hash FROM bill_requests WHERE store_id = ? AND idempotency_key = ?",
            {storeId, request.idempotencyKey});
        if (!earlier.empty()) {
            // Requests filed before fingerprints were kept have none to compare.
            const Json fingerprint = earlier.front().value("request_hash", Json());
            // The same key with different content is an error, not a repeat; answering it with the
            // earlier bill would hide that the new content was never stored.
            if (fingerprint.is_string() && fingerprint.get<std::string>() != request.fingerprint)
                throw billRefusal(422, "idempotency_key_mismatch");
            // A true repeat returns here, before the writer runs, so no second bill, invoice
            // number or loyalty posting arises.
            return rpc::CallResult::ok(schema::storedJson(earlier.front()["answer"]));
        }
    }

    const StoredBill stored = BillWriter(context, request).run();
    // Needs the id and invoice number the writer has just assigned, so it cannot run earlier.
    postBillLoyalty(context.db, request,
                    LoyaltyBill{storeId, stored.id, stored.invoiceNumber, stored.refundOfBillId, stored.refundOfInvoice});
    const Json answer = answerFor(context, request, stored);
    // Filed only after every step above has succeeded, so a refusal on the way is not kept as the
    // answer to this key.
    if (!request.idempotencyKey.empty())
        context.db.query("INSERT INTO bill_requests (store_id, idempotency_key, bill_id, answer, created_at, "
                         "request_hash) VALUES (?, ?, ?, ?, ?, ?)",
                         {storeId, request.idempotencyKey, stored.id, answer.dump(), schema::nowTimestamp(),
                          request.fingerprint});
    return rpc::CallResult::ok(answer);
}

} // namespace orvek::backend::functions
