#pragma once

#include "catalogue/models/product_model.h"
#include "sales/models/bill_discount.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// What the order's lines come to: their amount before tax, their tax, the
// bill-level discount and the total. Each property has its own signal, sent
// only when its value changed.
class OrderAmounts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    // In whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 subtotalCents READ subtotalCents NOTIFY subtotalChanged)
    Q_PROPERTY(qint64 totalTaxCents READ totalTaxCents NOTIFY totalTaxChanged)
    Q_PROPERTY(qint64 discountCents READ discountCents NOTIFY discountChanged)
    Q_PROPERTY(qint64 grandTotalCents READ grandTotalCents NOTIFY grandTotalChanged)

public:
    struct Figures
    {
        Money subtotal, totalTax, discount, grandTotal;
        bool operator==(const Figures &) const = default;
    };

    explicit OrderAmounts(QObject *parent = nullptr) : QObject(parent) {}

    Money subtotal() const { return shown_.subtotal; }
    Money totalTax() const { return shown_.totalTax; }
    Money discount() const { return shown_.discount; }
    Money grandTotal() const { return shown_.grandTotal; }
    qint64 subtotalCents() const { return shown_.subtotal.cents(); }
    qint64 totalTaxCents() const { return shown_.totalTax.cents(); }
    qint64 discountCents() const { return shown_.discount.cents(); }
    qint64 grandTotalCents() const { return shown_.grandTotal.cents(); }

    // The figures of the lines that count, less a bill discount: the exact bases
    // rounded once, the lines' rounded taxes added up. The discount lowers the
    // total, never the tax, and never below 0. No line, no figures: every one is 0.
    static Figures figuresOf(const QList<ProductModel> &lines, Money discount);

    // The bill-level discount the next sum takes off: the bill, the receipt and
    // the total take the same figure.
    void setDiscount(BillDiscount discount);
    // The discount shown, and how it was given while it is still the one given.
    BillDiscount billDiscount() const;
    // The figures of these lines with the discount set; without a line the
    // discount goes too.
    void sum(const QList<ProductModel> &countedLines);
    // Figures taken as they are (a stored bill, a cleared order).
    void show(Figures figures);

signals:
    void subtotalChanged();
    void totalTaxChanged();
    void discountChanged();
    void grandTotalChanged();

private:
    Figures shown_;
    BillDiscount discountAsked_; // what the next sum takes off
};

} // namespace orvek
