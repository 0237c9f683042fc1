#include "backend/functions/bill_request.h"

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
    throw errors::badRequest(std::string(key) + " must be a text");
}

Json objectField(const Json &object, const char *key)
{
    const Json value = object.value(key, Json());
    if (value.is_null())
        return Json::object();
    if (!value.is_object())
        throw errors::badRequest(std::string(key) + " must be an object");
    return value;
}

BillItem readItem(const Json &item)
{
    if (!item.is_object())
        throw errors::badRequest("each item must be an object");
    BillItem line;
    line.productId = item.value("product_id", Json());
    if (!line.productId.is_null() && !line.productId.is_string())
        throw errors::badRequest("product_id must be a text or null");
    line.quantity = item.value("quantity", Json(0));
    if (!line.quantity.is_number() || !std::isfinite(line.quantity.get<double>()) || line.quantity.get<double>() < 0)
        throw errors::badRequest("quantity must be a number of at least 0");
    line.unitPrice = amountOf(item.value("unit_price", Json()), "unit_price");
    line.tax = amountOf(item.value("tax", Json()), "tax");
    line.discount = amountOf(item.value("discount", Json()), "discount");
    line.cost = amountOf(item.value("cost", Json()), "cost");
    line.name = textField(item, "product_name");
    line.metadata = objectField(item, "metadata");
    return line;
}

PaymentLine readPayment(const Json &line, int position)
{
    if (!line.is_object())
        throw errors::badRequest("each payment line must be an object");
    PaymentLine payment;
    const Json lineNo = line.value("line_no", Json(position + 1));
    payment.lineNo = lineNo.is_number_integer() ? lineNo.get<int>() : position + 1;
    payment.methodId = textField(line, "method_id");
    payment.methodCode = textField(line, "method_code");
    payment.methodName = textField(line, "method_name");
    payment.paid = amountOf(line.value("paid_amount", Json()), "paid_amount");
    payment.details = objectField(line, "details");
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
            throw errors::badRequest(std::string(field) + " must be a number");
    } else {
        throw errors::badRequest(std::string(field) + " must be a number");
    }
    if (!std::isfinite(amount))
        throw errors::badRequest(std::string(field) + " must be a number");
    return amount;
}

BillRequest readBillRequest(const Json &body, const std::string &callerStoreId)
{
    if (!body.is_object())
        throw errors::badRequest("the body must be a JSON object");
    const Json store = body.value("store_id", Json());
    if (!store.is_null() && store != Json(callerStoreId))
        throw ApiError(403, "42501", "permission denied for store");

    BillRequest request;
    request.action = actionOf(body);
    request.idempotencyKey = textField(body, "idempotency_key");
    if (request.idempotencyKey.size() > 128)
        throw errors::badRequest("idempotency_key is too long");
    request.existingBillId = textField(body, "existing_bill_id");
    request.refundOfBillId = textField(body, "refund_of_bill_id");
    request.bill = objectField(body, "bill");
    const std::string type = textField(request.bill, "transaction_type");
    request.isRefund = request.action == BillAction::Refund
                       || (request.action == BillAction::Update && (type == "refund" || !request.refundOfBillId.empty()));
    request.printerKind = textField(body, "printer_kind");
    if (request.printerKind.empty())
        request.printerKind = request.isRefund ? "refund" : "bill";
    if (request.printerKind != "bill" && request.printerKind != "refund")
        throw errors::badRequest("printer_kind must be bill or refund");
    const Json modes = body.value("print_mode", Json::array());
    request.print = modes.is_array() && std::find(modes.begin(), modes.end(), Json("print")) != modes.end();

    const Json items = body.value("items", Json::array());
    if (!items.is_array())
        throw errors::badRequest("items must be an array");
    for (const auto &item : items)
        request.items.push_back(readItem(item));

    const Json payments = objectField(body, "payments");
    const Json lines = payments.value("lines", Json::array());
    if (!lines.is_array())
        throw errors::badRequest("payments.lines must be an array");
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
    return request;
}

} // namespace orvek::backend::functions
