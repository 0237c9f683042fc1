#pragma once

#include "money/money.h"
#include "sales/models/bill_discount.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace orvek {

class OrderAmounts;
class OrderLines;

// The bill-level discount of the order as the cashier enters it: the dialog the
// keypad's "%" key opens, a typed percentage or amount checked against the
// subtotal, and its removal. What it comes to is shown by OrderAmounts.
class OrderDiscount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")

public:
    // What the sales screen's controller does around a discount.
    struct Order
    {
        // False, with the refusal shown, when the member may not give a discount.
        std::function<bool(const QString &code)> requireRight;
        std::function<void(const QString &text)> toast;
        // The discount moved: the order is totalled again.
        std::function<void()> retotal;
    };

    OrderDiscount(Order order, OrderLines *lines, OrderAmounts *amounts, QObject *parent = nullptr);

    // The discount dialog; nothing but a toast over an empty order or a zero total.
    Q_INVOKABLE void showOptions() { openDialog(); }
    QCoro::Task<> openDialog();
    // The dialog's "Apply": a percentage of the subtotal or an amount, as typed.
    // False, with a toast, for a value not above 0 or a discount above the subtotal.
    Q_INVOKABLE bool applyEntry(bool percentage, const QString &value);
    Q_INVOKABLE void remove() { set(Money()); }
    // The bill-level discount; its amount lowers the total, never the tax.
    void set(BillDiscount discount);
    // A discount given as an amount.
    void set(Money amount) { set(BillDiscount{amount, std::nullopt}); }

private:
    Order order_;
    OrderLines *lines_;
    OrderAmounts *amounts_;
};

} // namespace orvek
