#pragma once

#include "catalogue/models/product_model.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

// The refund of a stored bill: the lines picked from it with the amount of each
// to give back, what that refund is worth (each line's share of its tax and of
// the bill's discount), and what the bill's earlier refunds gave back already.
// Each property has its own signal, sent only when its value changed.
class OrderRefund : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    // In whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 refundTotalCents READ refundTotalCents NOTIFY refundTotalChanged)
    Q_PROPERTY(QVariantList refundItems READ refundItemsVariant NOTIFY refundItemsChanged)
    Q_PROPERTY(bool hasRefundItems READ hasRefundItems NOTIFY hasRefundItemsChanged)
    Q_PROPERTY(bool isFullyRefunded READ isFullyRefunded NOTIFY isFullyRefundedChanged)
    // The line ids of the sold lines earlier refunds gave back whole: they cannot be picked.
    Q_PROPERTY(QStringList refundedInFullLineIds READ refundedInFullLineIds NOTIFY refundedInFullLineIdsChanged)

public:
    // The bill the refund is taken from: its lines as sold and its discount (the
    // whole of it: the bill's own and its lines').
    struct Sale
    {
        QList<ProductModel> lines;
        Money discount;
    };

    explicit OrderRefund(QObject *parent = nullptr) : QObject(parent) {}

    // Where the sold lines and the discount are read, at every change of the pick.
    void follow(std::function<Sale()> sale) { sale_ = std::move(sale); }

    Money refundTotal() const { return shown_.total; }
    qint64 refundTotalCents() const { return shown_.total.cents(); }
    Money refundSubtotal() const { return shown_.subtotal; }
    Money refundTax() const { return shown_.tax; }
    // The refund's share of the bill's discount.
    Money refundDiscount() const { return shown_.discount; }
    // Copies of the sold lines picked, each with its own amount and tax share.
    const QList<ProductModel> &refundItems() const { return shown_.items; }
    QVariantList refundItemsVariant() const;
    bool hasRefundItems() const { return !shown_.items.isEmpty(); }
    // Earlier refunds gave back every sold line whole: nothing is left to refund.
    bool isFullyRefunded() const { return shown_.fullyRefunded; }
    const QStringList &refundedInFullLineIds() const { return shown_.refundedInFull; }

    // A sold line is picked when it was not, else unpicked. It is picked with
    // what earlier refunds left of it; a line with nothing left is not picked.
    void toggle(const ProductModel &line);
    // The same for the sold line at that row of the order; a row past its end is ignored.
    Q_INVOKABLE void toggleAt(int row);
    // The amount of one picked line (by its line id): one unit or 0.5 kg more,
    // capped at what is left to refund; one unit or 0.5 kg less, never below that.
    Q_INVOKABLE void increase(const QString &lineId);
    Q_INVOKABLE void decrease(const QString &lineId);
    // The amount dialog's text, read in the store's locale: a weight above 0, or
    // a whole count above 0, capped at what is left to refund; anything else
    // leaves the amount. The figures are recomputed either way.
    Q_INVOKABLE void setAmount(const QString &lineId, const QString &text);
    // Recomputes the figures (refundFigures): the picked lines, their share of
    // the sold lines' tax and of the bill's discount, after what the bill's
    // earlier refunds gave back.
    Q_INVOKABLE void recompute();

    // What earlier refunds of the bill gave back, in thousandths, by the line's
    // key (lineKey), as the backend counts it.
    void setRefundedBefore(QHash<QString, qint64> thousandthsByLine);
    // The sold lines' own discounts, by line id: each stays with its line, so a
    // refund of the line gives back what the line was sold for, no more.
    void setLineDiscounts(QHash<QString, Money> byLineId);
    // The backend counts refunds by product, or by name for an open item.
    static QString lineKey(const QString &productId, const QString &name);

    // A new order: nothing picked, nothing refunded before, no line discounts, every figure 0.
    void clear();

signals:
    void refundTotalChanged();
    void refundItemsChanged();
    void refundSubtotalChanged();
    void refundTaxChanged();
    void hasRefundItemsChanged();
    void isFullyRefundedChanged();
    void refundedInFullLineIdsChanged();

private:
    struct Shown
    {
        QList<ProductModel> items;
        Money subtotal, tax, discount, total;
        bool fullyRefunded = false;
        QStringList refundedInFull;
    };
    Sale sale() const { return sale_ ? sale_() : Sale{}; }
    // The figures of these picked lines against the sale, their taxes set.
    Shown figuresOf(QList<ProductModel> items, const Sale &sold) const;
    // Takes the new state and sends the signal of each property that moved.
    void show(Shown next);

    std::function<Sale()> sale_;
    QHash<QString, qint64> refundedBefore_;
    QHash<QString, Money> lineDiscounts_;
    Shown shown_;
};

} // namespace orvek
