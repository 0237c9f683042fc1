#pragma once

#include "catalogue/models/product_model.h"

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
    Q_PROPERTY(double subtotal READ subtotal NOTIFY subtotalChanged)
    Q_PROPERTY(double totalTax READ totalTax NOTIFY totalTaxChanged)
    Q_PROPERTY(double discount READ discount NOTIFY discountChanged)
    Q_PROPERTY(double grandTotal READ grandTotal NOTIFY grandTotalChanged)

public:
    struct Figures
    {
        double subtotal = 0, totalTax = 0, discount = 0, grandTotal = 0;
        bool operator==(const Figures &) const = default;
    };

    explicit OrderAmounts(QObject *parent = nullptr) : QObject(parent) {}

    double subtotal() const { return shown_.subtotal; }
    double totalTax() const { return shown_.totalTax; }
    double discount() const { return shown_.discount; }
    double grandTotal() const { return shown_.grandTotal; }

    // The figures of the lines that count, less a bill discount: the exact bases
    // rounded once, the lines' rounded taxes added up. The discount lowers the
    // total, never the tax, and never below 0. No line, no figures: every one is 0.
    static Figures figuresOf(const QList<ProductModel> &lines, double discount);

    // The bill-level discount the next sum takes off, in whole cents: the bill,
    // the receipt and the total take the same figure.
    void setDiscount(double amount);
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
    double discountAsked_ = 0; // what the next sum takes off
};

} // namespace orvek
