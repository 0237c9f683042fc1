#pragma once

#include "modules/products/models/product_model.h"

#include <QList>

namespace orvek {

// A payment line of the checkout as the bill request carries it.
struct CheckoutPaymentLine
{
    QString methodId;
    QString methodCode;
    QString methodName;
    std::optional<double> amount;
    Json meta = Json::object(); // the values the line collected (reference, tendered cash, ...)
};

// One order line as a bill item. printPath: the tax as a two-decimal text (the
// print button's request), else as a number.
Json billItemJson(const ProductModel &line, bool printPath, const QString &tableLabel);
Json billItemsJson(const QList<ProductModel> &lines, bool printPath, const QString &tableLabel);

// The payments object. A cash line without a tendered amount records its own
// amount as tendered. When more was given than is due, the change comes off the
// cash lines in order, each giving at most its own amount, so no line's paid
// amount turns negative; the lines' meta values record tendered and change.
// Amounts are rounded to cents.
Json billPaymentsJson(QList<CheckoutPaymentLine> &lines, double amountDue);

} // namespace orvek
