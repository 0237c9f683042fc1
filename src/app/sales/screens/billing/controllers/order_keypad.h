#pragma once

#include "catalogue/models/product_model.h"
#include "sales/screens/billing/models/keypad_keys.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

namespace orvek {

class OrderContext;
class OrderLines;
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
    // Each key string's tooltip, in the interface language.
    Q_PROPERTY(QVariantMap keyTooltips READ keyTooltips NOTIFY keyTooltipsChanged)

public:
    // What the sales screen's controller does around the keys' changes of the lines.
    struct Order
    {
        // A line was changed: the order is totalled again.
        std::function<void()> lineChanged;
        // A new last line: the add sound, a scroll down to it, and the totals.
        std::function<void()> lineAdded;
        // Removes the line with the remove sound (or cancels it for the kitchen).
        std::function<void(int index)> removeLine;
        // What "=" and "%" start.
        std::function<QCoro::Task<>(QString code)> attachMember;
        std::function<QCoro::Task<>(QString code)> addByCode;
        std::function<QCoro::Task<>()> checkout;
        std::function<void()> openDiscount;
        std::function<void()> click;
        std::function<void(const QString &text)> toast;
    };

    // The keys read and write the lines; the context says whether a refund or an
    // edit is on; a digit code on a refund picks the sold line from the refund.
    OrderKeypad(Order order, OrderLines *lines, OrderContext *context, OrderRefund *refund, QObject *parent = nullptr);

    QString inputValue() const { return inputValue_; }
    QString displayValue() const { return displayValue_; }
    QVariantMap keyTooltips() const { return KeypadKeys::translatedTooltips(); }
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
    // F1: the camera scanner. A member code ("C…") attaches that member, digits go
    // where a typed code goes, anything else is dropped. One scanner at a time.
    QCoro::Task<> scanQRCode();
    // The camera scanner is open.
    bool isScanning() const { return isScanning_; }
    // The target line (the selected row, else the last line) one up or down.
    void adjustLastItemQty(const QString &key);
    void updateLastItemQtyDecimal(double value);
    void updateLastItemPrice(Money price);
    void addCustomItem(Money price);

signals:
    void inputValueChanged();
    void displayValueChanged();
    // A hardware key asked for a screen action: "removeBill" or "cycleView".
    void keyActionRequested(const QString &action);
    void keyTooltipsChanged();

private:
    // The entry ends in an operator: it is read and cleared.
    void handleOperators();
    // Digits as a product code: the refund's line of that code, else the product added.
    QCoro::Task<> enterCode(QString code);
    // The line the operators act on: the selected row, else the last line; -1 for none.
    int targetLineIndex() const;
    // The target of a value typed for it: none, silently, for a value not above 0 or
    // an empty order; none, with the refusal shown, for a value out of bounds.
    int targetFor(bool aboveZero, const std::optional<QString> &problem);
    // The line at the index when the till may change its amount; none, with the
    // refusal shown, for a line the kitchen has.
    const ProductModel *changeableLine(int index);
    // A line within the order's bounds of amount and price; else the refusal is shown.
    bool accepts(const ProductModel &line);
    void replaceLine(int index, ProductModel line);

    Order order_;
    OrderLines *lines_;
    OrderContext *context_;
    OrderRefund *refund_;
    QString inputValue_, displayValue_;
    bool isScanning_ = false;
};

} // namespace orvek
