/*
 * Turns order lines into the JSON items of a bill request. The list function passes each line, in
 * order, to the single-item function with the same print flag and table label, and what a line
 * lacks becomes a zero, an empty text or a null note, so the keys stay the same for every item.
 */
#include "sales/screens/billing/models/bill_payload.h"

#include "json/ordered_json.h"
#include "money/money_json.h"

namespace orvek {

Json billItemJson(const ProductModel &line, bool printPath, const QString &tableLabel)
{
    // The unit in the metadata decides, not the line's own unit; a line without metadata is
    // counted by quantity.
    const bool weighed = line.metadata && line.metadata->unit == ProductUnit::kg;
    Json tax;
    // A line without tax gives a number on both paths: 0.0 here, the integer 0 below.
    if (printPath)
        tax = line.tax ? Json(line.tax->text()) : Json(0.0);
    else
        tax = line.tax ? moneyJson(*line.tax) : Json(0);
    const Json price = line.price ? moneyJson(*line.price) : Json(0);
    // A weighed line sends its weight and ignores any quantity it also holds.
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
    // Starting from an explicit array makes an order without lines serialise as [] and not as
    // null.
    Json items = Json::array();
    for (const auto &line : lines)
        items.push_back(billItemJson(line, printPath, tableLabel));
    return items;
}

} // namespace orvek
