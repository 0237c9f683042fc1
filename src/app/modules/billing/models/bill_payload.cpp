/*
 * Turns order lines and payment lines into the JSON of a bill request. An order line becomes an
 * item whose quantity and unit depend on whether it is sold by weight. Payments go through several
 * passes: amounts are rounded and summed, change is taken off the cash lines, and the result is
 * written from a separate list of paid amounts, so that each line's own amount remains what was
 * given.
 */
#include "modules/billing/models/bill_payload.h"

#include "helpers/utils/money_rounding.h"

#include <algorithm>

namespace orvek {

namespace {

QString moneyText(double amount) { return QString::number(roundMoney(amount), 'f', 2); }

bool isCash(const CheckoutPaymentLine &line) { return line.methodCode.toLower() == u"cash"; }

// Sets three entries and keeps the others already in meta. A meta that is not an object is
// replaced first, since writing by key needs one.
void recordCash(CheckoutPaymentLine &line, double tendered, double change)
{
    if (!line.meta.is_object())
        line.meta = Json::object();
    line.meta["tendered_amount"] = roundMoney(tendered);
    line.meta["change_amount"] = roundMoney(change);
    line.meta["denominations"] = Json::array();
}

} // namespace

Json billItemJson(const ProductModel &line, bool printPath, const QString &tableLabel)
{
    const bool weighed = line.metadata && line.metadata->unit == ProductUnit::kg;
    Json tax;
    // A tax of 1.5 becomes the text "1.50" on the print path and stays the number 1.5 otherwise; a
    // missing tax is a numeric zero in both.
    if (printPath)
        tax = line.tax ? Json(moneyText(*line.tax).toStdString()) : Json(0.0);
    else
        tax = line.tax ? Json(*line.tax) : Json(0);
    const Json price = line.price ? Json(*line.price) : Json(0);
    Json quantity = weighed ? (line.weight ? Json(*line.weight) : Json(0))
                            : (line.quantity ? line.quantity->toJson() : Json(0));
    const auto textOrEmpty = [](const std::optional<QString> &value) { return value.value_or(QString()).toStdString(); };
    return Json{{"product_id", jsonfield::value(line.id)},
                {"quantity", quantity},
                {"unit_price", price},
                {"tax", tax},
                {"discount", 0.0},
                {"product_name", jsonfield::value(line.name)},
                {"cost", price},
                {"send_to_kitchen", jsonfield::value(line.sendToKitchen)},
                {"metadata",
                 {{"unit", weighed ? "kg" : "qty"},
                  {"price", price},
                  {"tax_id", textOrEmpty(line.taxId)},
                  {"is_scaled", weighed},
                  {"note", line.metadata ? jsonfield::value(line.metadata->note) : Json()},
                  {"portion_type_id", textOrEmpty(line.portionId)},
                  {"price_list_id", textOrEmpty(line.priceListId)},
                  {"table_name", tableLabel.isEmpty() ? "-" : tableLabel.toStdString()}}}};
}

Json billItemsJson(const QList<ProductModel> &lines, bool printPath, const QString &tableLabel)
{
    Json items = Json::array();
    for (const auto &line : lines)
        items.push_back(billItemJson(line, printPath, tableLabel));
    return items;
}

// Also changes the caller's lines: amounts are rounded, a missing one becomes 0, and cash details
// are written into meta.
Json billPaymentsJson(QList<CheckoutPaymentLine> &lines, double amountDue)
{
    double given = 0;
    for (auto &line : lines) {
        line.amount = roundMoney(line.amount.value_or(0.0));
        given += *line.amount;
        if (isCash(line) && !(line.meta.is_object() && line.meta.contains("tendered_amount")))
            recordCash(line, *line.amount, 0.0);
    }
    std::vector<double> paid;
    for (const auto &line : lines)
        paid.push_back(*line.amount);

    // Rounding clears the residue of binary sums: 0.10 + 0.20 against 0.30 due would otherwise
    // leave a tiny positive change for the loop to hand out.
    double change = roundMoney(given - roundMoney(amountDue));
    for (qsizetype i = 0; i < lines.size() && change > 0; ++i) {
        if (!isCash(lines[i]))
            continue;
        // With 5.00 due and two cash lines of 10.00, the change is 15.00: the first line gives
        // 10.00 and is paid 0, the second gives 5.00 and is paid 5.00. Change that the cash lines
        // cannot cover stays in total_paid_amount.
        const double taken = std::min(change, *lines[i].amount);
        paid[size_t(i)] = roundMoney(*lines[i].amount - taken);
        recordCash(lines[i], *lines[i].amount, taken);
        change = roundMoney(change - taken);
    }

    Json out = Json::array();
    double total = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto &line = lines[i];
        total += paid[size_t(i)];
        out.push_back({{"line_no", i + 1},
                       {"method_id", line.methodId.toStdString()},
                       {"method_code", line.methodCode.toStdString()},
                       {"method_name", line.methodName.toStdString()},
                       {"paid_amount", paid[size_t(i)]},
                       {"details", line.meta.is_object() ? line.meta : Json::object()}});
    }
    return Json{{"total_paid_amount", roundMoney(total)}, {"round_off_amount", 0}, {"lines", out}};
}

} // namespace orvek
