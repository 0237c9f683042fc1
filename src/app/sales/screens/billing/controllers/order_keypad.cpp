/*
 * Builds a text entry from key presses and turns it into changes of the order once a key gives it
 * a meaning. onButtonPressed edits the entry, steps the target line, or hands over to
 * handleOperators for a typed value and to handleEqual for a code or the checkout. Changed lines
 * are written through replaceLine, which has the order totalled again, while sounds, toasts,
 * removal and payment go out through the order_ callbacks. Amount changes first ask whether the
 * kitchen already has the line; price changes do not.
 */
#include "sales/screens/billing/controllers/order_keypad.h"

#include "core/translations/app_translations.h"
#include "sales/screens/billing/controllers/hardware_key_map.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/screens/billing/models/keypad_entry.h"
#include "sales/screens/billing/models/keypad_keys.h"
#include "sales/screens/billing/models/line_bounds.h"
#include "widgets/shared_parts.h"

#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

// The key arrives as the sign on its face, U+232B, and is compared as text like the others.
const QString backspaceKey = QStringLiteral("\u232B");

} // namespace

// The lines, context and refund are borrowed, not owned, and must outlive the keypad.
OrderKeypad::OrderKeypad(Order order, OrderLines *lines, OrderContext *context, OrderRefund *refund, QObject *parent)
    : QObject(parent), order_(std::move(order)), lines_(lines), context_(context), refund_(refund)
{
    // The tooltips are translated at each read and not stored, so the signal alone makes bindings
    // fetch them in the new language.
    connect(&AppTranslations::instance(), &AppTranslations::languageChanged, this, &OrderKeypad::keyTooltipsChanged);
}

// The line comes by value: callers build it from a reference into the same list, and the copy must
// be complete before the list is written. lineChanged follows even if the new line equals the old.
void OrderKeypad::replaceLine(int index, ProductModel line)
{
    lines_->replaceAt(index, std::move(line));
    order_.lineChanged();
}

void OrderKeypad::setEntry(const QString &input, const QString &display)
{
    // Both are in place before either is announced.
    const bool inputMoved = input != inputValue_, displayMoved = display != displayValue_;
    inputValue_ = input;
    displayValue_ = display;
    if (inputMoved)
        emit inputValueChanged();
    if (displayMoved)
        emit displayValueChanged();
}

void OrderKeypad::onButtonPressed(const QString &key)
{
    order_.click();
    // Decides what "+" and "-" mean: on an empty entry they step the target line by one, after
    // typed text they end the entry as operators.
    const bool emptyEntry = inputValue_.isEmpty();
    if (key == QLatin1String("ESCAPE")) {
        if (!emptyEntry)
            clear();
    } else if (key == backspaceKey) {
        if (!emptyEntry) {
            const QString shorter = inputValue_.chopped(1);
            setEntry(shorter, shorter);
        }
    } else if ((key == QLatin1String("+") || key == QLatin1String("-")) && emptyEntry) {
        adjustLastItemQty(key);
    } else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*") || key == KeypadKeys::priceKey) {
        // The operator is added before the entry is read, since keypadCommand works out the
        // meaning from the whole text.
        const QString entry = inputValue_ + key;
        setEntry(entry, entry);
        handleOperators();
    } else if (key == QLatin1String("%")) {
        order_.openDiscount();
    } else if (key == QLatin1String("=")) {
        handleEqual();
    } else {
        // Digits and the C of a member code both land here unchecked; what they mean is settled
        // only by a later operator or "=".
        const QString entry = inputValue_ + key;
        setEntry(entry, entry);
    }
}

bool OrderKeypad::handleHardwareKey(int key, const QString &text, int modifiers)
{
    const HardwareKeyAction action = hardwareKeyAction(key, text, Qt::KeyboardModifiers(modifiers));
    switch (action.kind) {
    case HardwareKeyAction::Kind::unhandled:
        return false;
    case HardwareKeyAction::Kind::keypadKey:
        onButtonPressed(action.key);
        return true;
    case HardwareKeyAction::Kind::scanQRCode:
        scanQRCode();
        return true;
    // Every kind without a case of its own is passed to the screen by name and counts as consumed,
    // including one added to the enum later.
    default:
        emit keyActionRequested(hardwareActionName(action.kind));
        return true;
    }
}

// The entry is cleared whatever came of it, so text that reads as no command or a refused value
// does not run into the next one.
void OrderKeypad::handleOperators()
{
    const KeypadCommand command = keypadCommand(inputValue_);
    qCDebug(lcBilling).noquote() << "Keypad entry" << inputValue_ << "reads as command" << int(command.kind);
    switch (command.kind) {
    case KeypadCommand::Kind::amount:
        if (command.amount > 0)
            updateLastItemQtyDecimal(command.amount);
        break;
    case KeypadCommand::Kind::price:
        updateLastItemPrice(command.price);
        break;
    case KeypadCommand::Kind::openItem:
        addCustomItem(command.price);
        break;
    case KeypadCommand::Kind::none:
        break;
    }
    clear();
}

QCoro::Task<> OrderKeypad::handleEqual()
{
    // A copy, because more keys may change inputValue_ while a call below is pending. The test for
    // C is case-sensitive and comes before the digit test.
    const QString entry = inputValue_.trimmed();
    if (entry.startsWith(u'C')) {
        co_await order_.attachMember(entry);
    } else if (isDigitCode(entry)) {
        auto entering = enterCode(entry);
        co_await entering;
    } else {
        co_await order_.checkout();
    }
}

// The code is taken by value so that it lives in the coroutine across the await.
QCoro::Task<> OrderKeypad::enterCode(QString code)
{
    if (!context_->isRefund()) {
        auto adding = order_.addByCode(code);
        co_await adding;
        co_return;
    }
    for (const auto &line : lines_->items()) {
        if (line.code == code) {
            refund_->toggle(line);
            co_return;
        }
    }
    order_.toast(trKey("item_not_found_in_bill"));
}

QCoro::Task<> OrderKeypad::scanQRCode()
{
    if (isScanning_)
        co_return;
    // Set before the first await, so a second request made while the camera is open returns at
    // once.
    isScanning_ = true;
    QPointer<OrderKeypad> self(this);
    try {
        auto scanning = scanCode();
        const QString scanned = co_await scanning;
        if (!self)
            co_return;
        // Released as soon as the camera answers, before the code is looked up.
        isScanning_ = false;
        const QString text = scanned.trimmed();
        const bool memberCode = text.startsWith(u'C');
        if (!memberCode && !isDigitCode(text))
            co_return; // nothing a till can use: dropped
        setEntry(text, displayValue_);
        if (memberCode) {
            auto attaching = order_.attachMember(text);
            co_await attaching;
        } else {
            auto entering = enterCode(text);
            co_await entering;
        }
        if (self)
            clear();
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error scanning QR code: " + QString::fromUtf8(error.what());
        if (self) {
            // Without this reset a failed scan would keep the scanner blocked.
            isScanning_ = false;
            clear();
        }
    }
}

// With four lines and no selection (-1) this gives 3, and with no lines -1. A selection past the
// end also gives -1, not the last line.
int OrderKeypad::targetLineIndex() const
{
    const int selected = lines_->selectedIndex();
    const int size = int(lines_->items().size());
    const int index = selected >= 0 ? selected : size - 1;
    return index >= 0 && index < size ? index : -1;
}

// The silent tests come first: over an empty order even a value out of bounds brings no toast.
int OrderKeypad::targetFor(bool aboveZero, const std::optional<QString> &problem)
{
    const int index = targetLineIndex();
    if (!aboveZero || index < 0)
        return -1;
    if (problem) {
        order_.toast(*problem);
        return -1;
    }
    return index;
}

// The pointer reaches into the order's list and holds only until that list changes, so callers
// finish their copy before replaceLine. Only a negative index is caught here; the upper bound is
// kept by targetLineIndex.
const ProductModel *OrderKeypad::changeableLine(int index)
{
    if (index < 0)
        return nullptr;
    const ProductModel &line = lines_->items()[index];
    if (lines_->isProtectedLine(line)) {
        order_.toast(trKey("cannot_modify_items"));
        return nullptr;
    }
    return &line;
}

bool OrderKeypad::accepts(const ProductModel &line)
{
    const auto problem = linebounds::lineProblem(line);
    if (problem)
        order_.toast(*problem);
    return !problem;
}

// Typing 0.25 sets a weighed line to 0.25 but a counted line to 1 piece; 2.5 is kept as 2.5 on
// both. The bounds are checked on the value as typed.
void OrderKeypad::updateLastItemQtyDecimal(double value)
{
    const int index = targetFor(value > 0, linebounds::amountProblem(value));
    const ProductModel *target = changeableLine(index);
    if (!target)
        return;
    const ProductModel &line = *target;
    ProductModel changed;
    bool differs = false;
    if (line.isWeighed()) {
        changed = line.copyWith({.weight = value});
        differs = value != line.weight.value_or(0.0);
    } else {
        // Below one piece means one piece; from one up the fraction stays.
        const Quantity quantity = value < 1 ? Quantity::whole(1) : Quantity::real(value);
        changed = line.copyWith({.quantity = quantity});
        // Compared so that typing the amount a line already has does not send it to the kitchen
        // again.
        differs = quantity.toDouble() != line.currentQuantity().toDouble();
    }
    // Outside an edit, a changed line is due to the kitchen again.
    const bool kitchenFollows = !context_->editModesOn() && differs;
    replaceLine(index, kitchenFollows ? lines_->ensureKotNotSent(changed) : changed);
}

void OrderKeypad::updateLastItemPrice(Money price)
{
    const int index = targetFor(price.isPositive(), linebounds::priceProblem(price));
    if (index < 0)
        return;
    // A price is the till's business, not the kitchen's: any line may take one.
    replaceLine(index, lines_->items()[index].copyWith({.price = price}));
}

void OrderKeypad::addCustomItem(Money price)
{
    // Checked before a number is drawn, so a refused price uses up no open item number.
    if (const auto problem = linebounds::priceProblem(price)) {
        order_.toast(*problem);
        return;
    }
    lines_->append(lines_->ensureKotNotSent(openItemLine(lines_->nextOpenItemNumber(), price)));
    order_.lineAdded();
}

// Repeated "-" takes 2.5 to 1.5, then 0.5, then removes the line: at 1 or below there is no step
// left. Only growth is checked against the bounds.
void OrderKeypad::adjustLastItemQty(const QString &key)
{
    const int index = targetLineIndex();
    const ProductModel *target = changeableLine(index);
    if (!target)
        return;
    const ProductModel &line = *target;
    const bool up = key == QLatin1String("+");
    if (line.isWeighed()) {
        const double weight = line.weight.value_or(0.0);
        if (up) {
            // A missing or zero weight starts at 1; 0.4 becomes 1.4.
            const ProductModel grown = line.copyWith({.weight = weight > 0 ? weight + 1 : 1.0});
            if (accepts(grown))
                replaceLine(index, lines_->ensureKotNotSent(grown));
        } else if (weight > 1) {
            replaceLine(index, line.copyWith({.weight = weight - 1}));
        } else {
            order_.removeLine(index);
        }
    } else {
        const Quantity quantity = line.currentQuantity();
        if (up) {
            const ProductModel grown = line.copyWith({.quantity = quantity + Quantity::whole(1)});
            if (accepts(grown))
                replaceLine(index, context_->editModesOn() ? grown : lines_->ensureKotNotSent(grown));
        } else if (quantity.toDouble() > 1) {
            replaceLine(index, line.copyWith({.quantity = quantity + Quantity::whole(-1)}));
        } else {
            // Removal goes through the controller, not straight to lines_. The line reference may
            // be dead afterwards and is not read again.
            order_.removeLine(index);
        }
    }
}

} // namespace orvek
