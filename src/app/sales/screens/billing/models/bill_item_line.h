#pragma once

#include "catalogue/models/product_model.h"

#include <QList>

namespace orvek {

struct BillListModel;

// A stored bill's item as a line of the order that edits or refunds the bill: the
// catalogue's product of that id where there is one, with the bill's name, price,
// tax, amount, unit, note, price list, portion and line id (a new one when the
// item has none).
ProductModel orderLineOfBillItem(const BillListModel &item, const QList<ProductModel> &products);

} // namespace orvek
