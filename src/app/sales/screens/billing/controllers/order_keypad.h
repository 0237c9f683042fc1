#pragma once

#include "catalogue/models/product_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class OrderContext;
class OrderRefund;

// The keypad of the sales screen: the entry typed so far and its postfix grammar,
// a number or code followed by the key that says what it means. The keyboard and
// barcode readers type through it too (digits, then Enter). Each property has its
// own signal, sent only when its value changed.
class OrderKeypad : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(QString inputValue READ inputValue NOTIFY inputValueChanged)
    Q_PROPERTY(QString displayValue READ displayValue NOTIFY displayValueChanged)

public:
    // The order the keys act on, as the sales screen's controller keeps it.
    struct Order
    {
        std::function<const QList<ProductModel> &()> lines;
        std::function<int()> selectedIndex; // -1 for none
        // Each write announces the lines and totals them again.
        std::function<void(int index, ProductModel line)> replaceLine;
        // A new last line, with the add sound and a scroll down to it.
        std::function<void(ProductModel line)> appendLine;
        std::function<void(int index)> removeLine;
        // The number of the order's next open item, 1 for its first.
        std::function<int()> nextOpenItemNumber;
        // The kitchen's say: a line the till may not change, and a changed line
        // marked as due to the kitchen again (as it is when tickets are off).
        std::function<bool(const ProductModel &line)> isProtected;
        std::function<ProductModel(const ProductModel &line)> dueToKitchen;
        // What "=" and "%" start.
        std::function<QCoro::Task<>(QString code)> attachMember;
        std::function<QCoro::Task<>(QString code)> addByCode;
        std::function<QCoro::Task<>()> checkout;
        std::function<void()> openDiscount;
        std::function<void()> click;
        std::function<void(const QString &text)> toast;
    };

    // The context says whether a refund or an edit is on; a digit code on a
    // refund picks the sold line from the refund.
    OrderKeypad(Order order, OrderContext *context, OrderRefund *refund, QObject *parent = nullptr);

    QString inputValue() const { return inputValue_; }
    QString displayValue() const { return displayValue_; }
    // The entry and what the display shows of it (a code looked up keeps the display).
    void setEntry(const QString &input, const QString &display);
    void clear() { setEntry({}, {}); }

    // One key of the entry; the on-screen keypad and the hardware keys both end here.
    Q_INVOKABLE void onButtonPressed(const QString &key);
    // A key-down of the sales screen (Qt key code, typed text, Qt modifiers):
    // answers whether the key was consumed.
    Q_INVOKABLE bool handleHardwareKey(int key, const QString &text, int modifiers);

    // "=": a member code, a product code (or the refund pick), else the checkout.
    QCoro::Task<> handleEqual();
    // The target line (the selected row, else the last line) one up or down.
    void adjustLastItemQty(const QString &key);
    void updateLastItemQtyDecimal(double value);
    void updateLastItemPrice(double value);
    void addCustomItem(double price);

signals:
    void inputValueChanged();
    void displayValueChanged();
    // A hardware key asked for a screen action: "removeBill", "scanQRCode" or "cycleView".
    void keyActionRequested(const QString &action);

private:
    // The entry ends in an operator: it is read and cleared.
    void handleOperators();
    // The line the operators act on: the selected row, else the last line; -1 for none.
    int targetLineIndex() const;
    // The target of a value typed for it: none, silently, for a value not above 0 or
    // an empty order; none, with the refusal shown, for a value out of bounds.
    int targetFor(double value, const std::optional<QString> &problem);
    // The line at the index when the till may change its amount; none, with the
    // refusal shown, for a line the kitchen has.
    const ProductModel *changeableLine(int index);
    // A line within the order's bounds of amount and price; else the refusal is shown.
    bool accepts(const ProductModel &line);

    Order order_;
    OrderContext *context_;
    OrderRefund *refund_;
    QString inputValue_, displayValue_;
};

} // namespace orvek
