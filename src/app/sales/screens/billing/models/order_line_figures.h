#pragma once

#include "catalogue/models/product_model.h"
#include "money/order_arithmetic.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// What a tile of the sales screen's order lines shows of its line: the amount text,
// the line total, whether the line is picked for refund and the refund amount
// controls; and the preset rule of the note dialogs.
class OrderLineFigures : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // A weighed line's weight with 3 decimals and the "kg" text; a counted line's
    // quantity as a plain number.
    static QString amountText(const ProductModel &line);
    // Price times weight (a weighed line) or quantity, exact until a total rounds it.
    static ExactAmount lineBase(const ProductModel &line);
    // The base rounded to cents plus the line's tax.
    static Money lineTotal(const ProductModel &line);
    // Picked when a refund entry has the line's name and, when both carry one, its id.
    static bool isPickedForRefund(const ProductModel &line, const QList<ProductModel> &refundItems);

    // The tile's cells: name, amount text, then price, tax and line total with two decimals.
    static QStringList cells(const ProductModel &line);

    // The plus and minus of a picked line act on its own refund entry and sold line
    // (by line id); a line sold as one unit (or 0.5 kg or less) has none.
    struct RefundControls
    {
        // Sold as more than one unit (or 0.5 kg), picked or not: the line keeps room for them.
        bool adjustable = false;
        bool shown = false;
        bool weighed = false;
        double amount = 0;
        double sold = 0;
        bool canDecrease = false;
        bool canIncrease = false;
    };
    static RefundControls refundControls(const QString &lineId, const QList<ProductModel> &refundItems,
                                         const QList<ProductModel> &orderItems);

    // A preset chip tapped in a note field: the preset alone in an empty field, kept
    // out when the field already holds it, else added after a comma.
    Q_INVOKABLE static QString withPreset(const QString &text, const QString &preset);

    // The line of that name and product id (empty for an open item).
    Q_INVOKABLE bool isPickedForRefund(const QString &name, const QString &productId,
                                       const QVariantList &refundItems) const;
    // {shown, weighed, amount, amountText, sold, canDecrease, canIncrease}
    Q_INVOKABLE QVariantMap refundControls(const QString &lineId, const QVariantList &refundItems,
                                           const QVariantList &orderItems) const;
};

} // namespace orvek
