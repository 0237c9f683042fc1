/*
 * Rebuilds an order line from a bill item. A matching product gives the base, and the bill's own
 * values are laid over it, so price and tax are those billed.
 */
#include "sales/screens/billing/models/bill_item_line.h"

#include "json/ordered_json.h"
#include "sales/models/bills_model.h"

#include <QUuid>

namespace orvek {

ProductModel orderLineOfBillItem(const BillListModel &item, const QList<ProductModel> &products)
{
    const QString productId = item.productId.value_or(QString());
    ProductModel line;
    for (const auto &product : products) {
        if (product.id == productId) {
            line = product;
            break;
        }
    }
    // Without a match the line still carries the bill's product id.
    if (!line.id)
        line.id = productId;
    const Metadata2 meta = item.metadata.value_or(Metadata2{});
    const ProductUnit unit = meta.unit == QStringLiteral("kg") ? ProductUnit::kg : ProductUnit::qty;
    // The quantity is a JSON value: a missing or non-numeric one counts as 0.
    const double quantity = item.quantity && item.quantity->is_number() ? item.quantity->get<double>() : 0.0;
    line.storeId = item.storeId;
    if (item.productName)
        line.name = item.productName;
    line.price = item.unitPrice.value_or(Money());
    line.tax = item.tax.value_or(Money());
    line.unit = unit;
    line.metadata = Metadata{unit, meta.note};
    // Both fields take the same figure whatever the unit: 1.5 gives weight 1.5 and quantity 1.5.
    line.weight = quantity;
    line.quantity = Quantity::real(quantity);
    line.priceListId = meta.priceListId.value_or(QString());
    line.portionId = meta.portionTypeId.value_or(QString());
    line.lineId = meta.lineId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return line;
}

} // namespace orvek
