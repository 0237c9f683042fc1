// The keypad's postfix entry language: a number or code followed by the key that
// says what it means. Barcode readers type through it (digits, then Enter).
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/kot_send_status.h"
#include "sales/screens/billing/controllers/hardware_key_map.h"
#include "sales/screens/billing/models/keypad_keys.h"
#include "sales/screens/billing/models/line_bounds.h"

#include "core/translations/app_translations.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUuid>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

using kotstatus::notSent;
const QString backspaceKey = QStringLiteral("\u232B");

} // namespace

void BillingController::onButtonPressed(const QString &key)
{
    playClickSound();
    const bool emptyEntry = inputValue_.isEmpty();
    if (key == QLatin1String("ESCAPE")) {
        if (!emptyEntry)
            clearKeypad();
    } else if (key == backspaceKey) {
        if (!emptyEntry) {
            const QString shorter = inputValue_.chopped(1);
            setKeypad(shorter, shorter);
        }
    } else if ((key == QLatin1String("+") || key == QLatin1String("-")) && emptyEntry) {
        adjustLastItemQty(key);
    } else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*") || key == KeypadKeys::priceKey) {
        const QString entry = inputValue_ + key;
        setKeypad(entry, entry);
        handleOperators();
    } else if (key == QLatin1String("%")) {
        showDiscountOptions();
    } else if (key == QLatin1String("=")) {
        handleEqual();
    } else {
        const QString entry = inputValue_ + key;
        setKeypad(entry, entry);
    }
}

bool BillingController::handleHardwareKey(int key, const QString &text, int modifiers)
{
    const HardwareKeyAction action = hardwareKeyAction(key, text, Qt::KeyboardModifiers(modifiers));
    switch (action.kind) {
    case HardwareKeyAction::Kind::unhandled:
        return false;
    case HardwareKeyAction::Kind::keypadKey:
        onButtonPressed(action.key);
        return true;
    default:
        emit keyActionRequested(hardwareActionName(action.kind));
        return true;
    }
}

void BillingController::handleOperators()
{
    // ASCII digits only: a number the grammar reads must read back as that number.
    static const QRegularExpression amountPattern(QStringLiteral("^([0-9]+(?:\\.[0-9]{1,3})?)\\*$"));
    static const QRegularExpression pricePattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\u20B9$"));
    static const QRegularExpression openItemPattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\\+$"));

    const QString entry = inputValue_;
    if (const auto match = amountPattern.match(entry); match.hasMatch()) {
        const double value = match.captured(1).toDouble();
        if (value > 0) {
            qCDebug(lcBilling).noquote() << "Pattern Matched: Update last item quantity/weight to" << value;
            updateLastItemQtyDecimal(value);
        }
    } else if (const auto match = pricePattern.match(entry); match.hasMatch()) {
        const double value = match.captured(1).toDouble();
        qCDebug(lcBilling).noquote() << "Pattern Matched: Update last item price to" << value;
        updateLastItemPrice(value);
    } else if (const auto match = openItemPattern.match(entry); match.hasMatch()) {
        const double value = match.captured(1).toDouble();
        qCDebug(lcBilling).noquote() << "Pattern Matched: Add custom item with price" << value;
        addCustomItem(value);
    } else {
        qCDebug(lcBilling).noquote() << "No specific operator pattern matched for: " + entry;
    }
    clearKeypad();
}

QCoro::Task<> BillingController::handleEqual()
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const QString entry = inputValue_.trimmed();
    if (entry.startsWith(u'C')) {
        co_await handleCustomerCode(entry);
    } else if (digitsOnly.match(entry).hasMatch()) {
        if (context_->isRefund()) {
            for (const auto &line : orderItems_) {
                if (line.code == entry) {
                    toggleRefundItemSelection(line);
                    co_return;
                }
            }
            showToast(translated("item_not_found_in_bill"));
        } else {
            co_await addProductByCodeDirect(entry);
        }
    } else {
        co_await checkout();
    }
}

int BillingController::targetLineIndex() const
{
    const int index = selectedIndex_ >= 0 ? selectedIndex_ : int(orderItems_.size()) - 1;
    return index >= 0 && index < orderItems_.size() ? index : -1;
}

bool BillingController::acceptsLine(const ProductModel &line)
{
    const auto problem = linebounds::lineProblem(line);
    if (problem)
        showToast(*problem);
    return !problem;
}

bool BillingController::isProtectedLine(const ProductModel &line) const
{
    if (!isKOTEnable_ || context_->editModesOn())
        return false;
    const QString status = resolveKotStatus(line);
    return status == QLatin1String("sent") || status == QLatin1String("cancelled");
}

void BillingController::updateLastItemQtyDecimal(double value)
{
    const int index = targetLineIndex();
    if (!(value > 0) || index < 0)
        return;
    if (const auto problem = linebounds::amountProblem(value)) {
        showToast(*problem);
        return;
    }
    const ProductModel &line = orderItems_[index];
    if (isProtectedLine(line)) {
        showToast(translated("cannot_modify_items"));
        return;
    }
    // Outside an edit, a changed line is due to the kitchen again.
    const bool kitchenFollows = isKOTEnable_ && !context_->editModesOn();
    ProductModel changed;
    bool differs = false;
    if (line.isWeighed()) {
        changed = line.copyWith({.weight = value});
        differs = value != line.weight.value_or(0.0);
    } else {
        // Below one piece means one piece; from one up the fraction stays.
        const Quantity quantity = value < 1 ? Quantity::whole(1) : Quantity::real(value);
        changed = line.copyWith({.quantity = quantity});
        differs = quantity.toDouble() != line.currentQuantity().toDouble();
    }
    orderItems_[index] = kitchenFollows && differs ? ensureKotNotSent(changed) : changed;
    emit orderItemsChanged();
    recalculateTotals();
}

void BillingController::updateLastItemPrice(double value)
{
    const int index = targetLineIndex();
    if (!(value > 0) || index < 0)
        return;
    if (const auto problem = linebounds::priceProblem(value)) {
        showToast(*problem);
        return;
    }
    // A price is the till's business, not the kitchen's: any line may take one.
    orderItems_[index] = orderItems_[index].copyWith({.price = value});
    emit orderItemsChanged();
    recalculateTotals();
}

void BillingController::addCustomItem(double price)
{
    if (const auto problem = linebounds::priceProblem(price)) {
        showToast(*problem);
        return;
    }
    ++openItemCount_;
    ProductModel line;
    line.name = QStringLiteral("Open Item %1").arg(openItemCount_);
    line.price = price;
    line.unit = ProductUnit::qty;
    line.metadata = Metadata{ProductUnit::qty, std::nullopt};
    line.lineId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (isKOTEnable_)
        line.kotSendStatus = notSent;
    line.quantity = Quantity::whole(1);
    orderItems_.append(line);
    playAddSound();
    emit scrollToBottomRequested();
    emit orderItemsChanged();
    recalculateTotals();
}

void BillingController::adjustLastItemQty(const QString &key)
{
    const int index = targetLineIndex();
    if (index < 0)
        return;
    const ProductModel &line = orderItems_[index];
    if (isProtectedLine(line)) {
        showToast(translated("cannot_modify_items"));
        return;
    }
    const bool up = key == QLatin1String("+");
    if (line.isWeighed()) {
        const double weight = line.weight.value_or(0.0);
        if (up) {
            const ProductModel grown = line.copyWith({.weight = weight > 0 ? weight + 1 : 1.0});
            if (!acceptsLine(grown))
                return;
            orderItems_[index] = ensureKotNotSent(grown);
        } else if (weight > 1) {
            orderItems_[index] = line.copyWith({.weight = weight - 1});
        } else {
            removeItemAt(index);
            return;
        }
    } else {
        const Quantity quantity = line.currentQuantity();
        if (up) {
            const ProductModel grown = line.copyWith({.quantity = quantity + Quantity::whole(1)});
            if (!acceptsLine(grown))
                return;
            orderItems_[index] = isKOTEnable_ && !context_->editModesOn() ? ensureKotNotSent(grown) : grown;
        } else if (quantity.toDouble() > 1) {
            orderItems_[index] = line.copyWith({.quantity = quantity + Quantity::whole(-1)});
        } else {
            removeItemAt(index);
            return;
        }
    }
    emit orderItemsChanged();
    recalculateTotals();
}

} // namespace orvek
