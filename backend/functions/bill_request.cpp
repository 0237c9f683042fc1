#include "backend/functions/bill_request.h"

#include "backend/functions/bill_figures.h"
#include "money/money_json.h"
#include "money/refund_share.h"

#include <QCryptographicHash>

namespace orvek::backend::functions {

namespace {

std::string textField(const Json &object, const char *key, bool required = false)
{
    const Json value = object.value(key, Json());
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null() && !required)
        return {};
    throw invalidBillRequest(std::string(key) + " must be a text");
}

Json objectField(const Json &object, const char *key)
{
    const Json value = object.value(key, Json());
    if (value.is_null())
        return Json::object();
    if (!value.is_object())
        throw invalidBillRequest(std::string(key) + " must be an object");
    return value;
}

// A key the request cannot do without.
Json required(const Json &object, const char *key, const std::string &where)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        throw invalidBillRequest(where + key + " is required");
    return *found;
}

// An amount no bill line or sale may carry below 0.
Money notNegative(Money amount, const char *field)
{
    if (amount.isNegative())
        throw invalidBillRequest(std::string(field) + " must not be below 0");
    return amount;
}

BillItem readItem(const Json &item)
{
    if (!item.is_object())
        throw invalidBillRequest("each item must be an object");
    BillItem line;
    line.productId = item.value("product_id", Json());
    if (!line.productId.is_null() && !line.productId.is_string())
        throw invalidBillRequest("product_id must be a text or null");
    line.quantity = required(item, "quantity", "items[].");
    const auto quantity = line.quantity.is_number() ? quantityFromJson(line.quantity) : std::nullopt;
    if (!quantity || *quantity < DecimalQuantity() || *quantity > kLargestBillQuantity)
        throw invalidBillRequest("quantity must be a number of at least 0");
    line.amount = *quantity;
    // Prices, taxes and discounts of a line are never below 0, in a sale or a
    // refund: a refund is a refund by its kind, not by the sign of its figures.
    line.unitPrice = notNegative(amountOf(required(item, "unit_price", "items[]."), "unit_price"), "unit_price");
    line.tax = notNegative(amountOf(item.value("tax", Json()), "tax"), "tax");
    line.discount = notNegative(amountOf(item.value("discount", Json()), "discount"), "discount");
    line.cost = notNegative(amountOf(item.value("cost", Json()), "cost"), "cost");
    line.name = textField(item, "product_name");
    line.metadata = objectField(item, "metadata");
    if (ExactAmount::of(kLargestBillAmount) < lineBase(line.unitPrice, line.amount) + ExactAmount::of(line.tax))
        throw invalidBillRequest("a line's total is beyond the largest amount a bill takes");
    return line;
}

PaymentLine readPayment(const Json &line, int position)
{
    if (!line.is_object())
        throw invalidBillRequest("each payment line must be an object");
    PaymentLine payment;
    const Json lineNo = line.value("line_no", Json(position + 1));
    payment.lineNo = lineNo.is_number_integer() ? lineNo.get<int>() : position + 1;
    payment.methodId = textField(line, "method_id");
    payment.methodCode = textField(line, "method_code");
    payment.methodName = textField(line, "method_name");
    payment.paid = amountOf(required(line, "paid_amount", "payments.lines[]."), "paid_amount");
    payment.details = objectField(line, "details");
    payment.change = amountOf(payment.details.value("change_amount", Json()), "change_amount");
    if (payment.details.contains("tendered_amount"))
        payment.tendered = amountOf(payment.details["tendered_amount"], "tendered_amount");
    return payment;
}

// A sale takes money in: none of its figures is below 0 (the till raises a
// total below 0 to 0). Money goes out only through a refund, which needs its
// own right.
void checkSaleNotNegative(const BillRequest &request)
{
    const BillTotals &totals = request.totals;
    notNegative(totals.grandTotal, "grand_total");
    notNegative(totals.subtotal, "subtotal");
    notNegative(totals.totalTax, "total_tax");
    notNegative(totals.billDiscount, "bill_discount");
    notNegative(totals.totalDiscount, "total_discount");
    for (const auto &line : request.payments) {
        notNegative(line.paid, "paid_amount");
        notNegative(line.change, "change_amount");
        if (line.tendered)
            notNegative(*line.tendered, "tendered_amount");
    }
}

// A refund's payment lines all carry its sign (a refund of 0 is paid by lines of
// 0), change and tendered amounts included: a line of the other sign would move
// money the refund does not give back, into or out of another method's count.
void checkRefundPaymentSigns(const BillRequest &request)
{
    const bool outward = request.totals.grandTotal.isNegative();
    const auto ofRefundSign = [&](Money amount, const char *field) {
        if (outward ? amount.isPositive() : amount.isNegative())
            throw invalidBillRequest(std::string(field) + " must carry the refund's sign");
    };
    for (const auto &line : request.payments) {
        ofRefundSign(line.paid, "paid_amount");
        ofRefundSign(line.change, "change_amount");
        if (line.tendered)
            ofRefundSign(*line.tendered, "tendered_amount");
    }
}

// What a refund keeps back of its lines and their tax: the share of the bill's
// discount it carries (the till works it out with refundFigures). Taken from its
// own figures rather than as sent, so that its receipt's subtotal, discount, tax
// and total add up and a close of cash counts the bill's discount once, less
// what its refunds carried back.
Money refundDiscount(const BillTotals &totals)
{
    const Money kept = refundKeptBack(totals.subtotal, totals.totalTax, totals.grandTotal);
    if (kept.isNegative())
        throw invalidBillRequest("a refund gives back more than its lines and their tax");
    return kept;
}

BillAction actionOf(const Json &body)
{
    if (body.contains("existing_bill_id") && !body["existing_bill_id"].is_null())
        return BillAction::Update;
    if (body.contains("refund_of_bill_id") && !body["refund_of_bill_id"].is_null())
        return BillAction::Refund;
    return BillAction::Create;
}

} // namespace

ApiError billRefusal(int status, const std::string &code, const std::string &reason)
{
    return ApiError(status, "P0001", code, Json(Json{{"message", code}}.dump()), reason.empty() ? Json() : Json(reason));
}

ApiError invalidBillRequest(const std::string &reason)
{
    return billRefusal(400, "invalid_bill_request", reason);
}

Money BillRequest::paidTotal() const
{
    Money sum;
    for (const auto &line : payments)
        sum += line.paid;
    return sum;
}

Money BillRequest::changeTotal() const
{
    Money sum;
    for (const auto &line : payments)
        sum += line.change;
    return sum;
}

Money amountOf(const Json &value, const char *field)
{
    if (value.is_null())
        return Money();
    const auto amount = value.is_number() || value.is_string() ? moneyFromJson(value) : std::nullopt;
    if (!amount)
        throw invalidBillRequest(std::string(field) + " must be a plain decimal amount");
    if (amount->abs() > kLargestBillAmount)
        throw invalidBillRequest(std::string(field) + " is beyond the largest amount a bill takes");
    return *amount;
}

BillRequest readBillRequest(const Json &body)
{
    if (!body.is_object())
        throw invalidBillRequest("the body must be a JSON object");

    BillRequest request;
    request.action = actionOf(body);
    request.idempotencyKey = textField(body, "idempotency_key");
    if (request.idempotencyKey.size() > 128)
        throw invalidBillRequest("idempotency_key is too long");
    request.existingBillId = textField(body, "existing_bill_id");
    request.refundOfBillId = textField(body, "refund_of_bill_id");
    request.bill = objectField(body, "bill");
    const auto headerAmount = [&](const char *key, bool isRequired) {
        return amountOf(isRequired ? required(request.bill, key, "bill.") : request.bill.value(key, Json()), key);
    };
    request.totals.grandTotal = headerAmount("grand_total", true);
    request.totals.subtotal = headerAmount("subtotal", true);
    request.totals.totalTax = headerAmount("total_tax", true);
    request.totals.billDiscount = headerAmount("bill_discount", false);
    request.totals.totalDiscount = headerAmount("total_discount", false);
    const std::string type = textField(request.bill, "transaction_type");
    request.isRefund = request.action == BillAction::Refund
                       || (request.action == BillAction::Update && (type == "refund" || !request.refundOfBillId.empty()));
    request.printerKind = textField(body, "printer_kind");
    if (request.printerKind.empty())
        request.printerKind = request.isRefund ? "refund" : "bill";
    if (request.printerKind != "bill" && request.printerKind != "refund")
        throw invalidBillRequest("printer_kind must be bill or refund");
    const Json modes = body.value("print_mode", Json::array());
    if (!modes.is_array() && !modes.is_null())
        throw invalidBillRequest("print_mode must be a list");
    request.print = modes.is_array() && std::find(modes.begin(), modes.end(), Json("print")) != modes.end();

    const Json items = required(body, "items", "");
    if (!items.is_array() || items.empty())
        throw invalidBillRequest("items must be a list of at least one line");
    for (const auto &item : items)
        request.items.push_back(readItem(item));

    const Json payments = required(body, "payments", "");
    if (!payments.is_object())
        throw invalidBillRequest("payments must be an object");
    const Json lines = required(payments, "lines", "payments.");
    if (!lines.is_array())
        throw invalidBillRequest("payments.lines must be a list");
    for (size_t i = 0; i < lines.size(); ++i)
        request.payments.push_back(readPayment(lines[i], int(i)));

    if (!request.isRefund) {
        checkSaleNotNegative(request);
    } else {
        checkRefundPaymentSigns(request);
        request.totals.billDiscount = request.totals.totalDiscount = refundDiscount(request.totals);
    }
    checkBillFigures(request);

    // Payments must settle the bill exactly, to the cent; a total_paid_amount
    // that disagrees with its own lines is refused the same way.
    const Money paid = request.paidTotal();
    const Json declared = payments.value("total_paid_amount", Json());
    if (paid != request.totals.grandTotal || (!declared.is_null() && amountOf(declared, "total_paid_amount") != paid))
        throw billRefusal(400, "payments_total_mismatch");
    if (!request.idempotencyKey.empty())
        request.fingerprint = requestFingerprint(body);
    return request;
}

const std::vector<schema::JsonReference> &billReferences()
{
    static const std::vector<schema::JsonReference> references = {
        {"items[].product_id", "products"},
        {"items[].metadata.tax_id", "tax_configurations"},
        {"items[].metadata.portion_type_id", "portion_types"},
        {"items[].metadata.price_list_id", "price_lists"},
        {"bill.customer_id", "customers"},
        {"payments.lines[].method_id", "store_payment_methods"},
    };
    return references;
}

std::string requestFingerprint(const Json &body)
{
    // Keys sorted, so the same request written in another key order is the same.
    nlohmann::json canonical = nlohmann::json::parse(body.dump());
    if (canonical.contains("bill") && canonical["bill"].is_object())
        canonical["bill"].erase("bill_date");
    const std::string text = canonical.dump();
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace orvek::backend::functions
