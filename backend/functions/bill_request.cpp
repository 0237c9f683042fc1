#include "backend/functions/bill_request.h"

#include <QCryptographicHash>

#include <cmath>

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

BillItem readItem(const Json &item)
{
    if (!item.is_object())
        throw invalidBillRequest("each item must be an object");
    BillItem line;
    line.productId = item.value("product_id", Json());
    if (!line.productId.is_null() && !line.productId.is_string())
        throw invalidBillRequest("product_id must be a text or null");
    line.quantity = required(item, "quantity", "items[].");
    if (!line.quantity.is_number() || !std::isfinite(line.quantity.get<double>()) || line.quantity.get<double>() < 0
        || line.quantity.get<double>() > kMaxBillAmount)
        throw invalidBillRequest("quantity must be a number of at least 0");
    line.unitPrice = amountOf(required(item, "unit_price", "items[]."), "unit_price");
    line.tax = amountOf(item.value("tax", Json()), "tax");
    line.discount = amountOf(item.value("discount", Json()), "discount");
    line.cost = amountOf(item.value("cost", Json()), "cost");
    line.name = textField(item, "product_name");
    line.metadata = objectField(item, "metadata");
    if (std::abs(line.quantityValue() * line.unitPrice + line.tax - line.discount) > kMaxBillAmount)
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
    // Read again when the payment is stored; checked now, before anything is.
    amountOf(payment.details.value("change_amount", Json()), "change_amount");
    amountOf(payment.details.value("tendered_amount", Json()), "tendered_amount");
    return payment;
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

ApiError billRefusal(int status, const std::string &code)
{
    return ApiError(status, "P0001", code, Json(Json{{"message", code}}.dump()));
}

ApiError invalidBillRequest(const std::string &reason)
{
    const std::string code = "invalid_bill_request";
    return ApiError(400, "P0001", code, Json(Json{{"message", code}}.dump()), reason);
}

double BillItem::total() const
{
    return roundMoney(quantityValue() * unitPrice + tax - discount);
}

double BillRequest::grandTotal() const { return amountOf(bill.value("grand_total", Json()), "grand_total"); }

double BillRequest::paidTotal() const
{
    double sum = 0;
    for (const auto &line : payments)
        sum += line.paid;
    return roundMoney(sum);
}

double roundMoney(double amount)
{
    return std::round(amount * 100.0 + (amount >= 0 ? 1e-9 : -1e-9)) / 100.0;
}

double amountOf(const Json &value, const char *field)
{
    double amount = 0;
    if (value.is_null())
        return 0;
    if (value.is_number()) {
        amount = value.get<double>();
    } else if (value.is_string()) {
        const std::string text = value.get<std::string>();
        size_t used = 0;
        try {
            amount = std::stod(text, &used);
        } catch (const std::exception &) {
            used = 0;
        }
        if (used == 0 || used != text.size())
            throw invalidBillRequest(std::string(field) + " must be a number");
    } else {
        throw invalidBillRequest(std::string(field) + " must be a number");
    }
    if (!std::isfinite(amount) || std::abs(amount) > kMaxBillAmount)
        throw invalidBillRequest(std::string(field) + " must be a finite number within the largest amount a bill takes");
    return amount;
}

BillRequest readBillRequest(const Json &body, const std::string &callerStoreId)
{
    if (!body.is_object())
        throw invalidBillRequest("the body must be a JSON object");
    const Json store = body.value("store_id", Json());
    if (!store.is_null() && store != Json(callerStoreId))
        throw ApiError(403, "42501", "permission denied for store");

    BillRequest request;
    request.action = actionOf(body);
    request.idempotencyKey = textField(body, "idempotency_key");
    if (request.idempotencyKey.size() > 128)
        throw invalidBillRequest("idempotency_key is too long");
    request.existingBillId = textField(body, "existing_bill_id");
    request.refundOfBillId = textField(body, "refund_of_bill_id");
    request.bill = objectField(body, "bill");
    for (const char *total : {"grand_total", "subtotal", "total_tax"})
        amountOf(required(request.bill, total, "bill."), total);
    for (const char *discount : {"bill_discount", "total_discount"})
        amountOf(request.bill.value(discount, Json()), discount);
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

    // Payments must settle the bill exactly; a total_paid_amount that disagrees
    // with its own lines is refused the same way.
    const double paid = request.paidTotal();
    const bool linesMatch = std::abs(paid - roundMoney(request.grandTotal())) < 0.005;
    const Json declared = payments.value("total_paid_amount", Json());
    const bool declaredMatches = declared.is_null()
                                 || std::abs(roundMoney(amountOf(declared, "total_paid_amount")) - paid) < 0.005;
    if (!linesMatch || !declaredMatches)
        throw billRefusal(400, "payments_total_mismatch");
    if (!request.idempotencyKey.empty())
        request.fingerprint = requestFingerprint(body);
    return request;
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
