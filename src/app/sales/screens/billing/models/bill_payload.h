#pragma once

#include "catalogue/models/product_model.h"

#include <QList>

namespace orvek {

// One order line as a bill item. printPath: the tax as a two-decimal text (the
// print button's request), else as a number.
Json billItemJson(const ProductModel &line, bool printPath, const QString &tableLabel);
Json billItemsJson(const QList<ProductModel> &lines, bool printPath, const QString &tableLabel);

} // namespace orvek
