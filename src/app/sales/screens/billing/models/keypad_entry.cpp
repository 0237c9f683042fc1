#include "sales/screens/billing/models/keypad_entry.h"

#include <QRegularExpression>
#include <QUuid>

namespace orvek {

namespace {

// A price typed on the keypad ("12", "12.", "12.345"), read as the decimal it is
// written as: half-up to cents. Past what Money holds it reads as the largest
// amount, which the line bounds refuse.
Money keypadPrice(QString digits)
{
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return Money::parse(digits.toStdString()).value_or(Money::fromCents(Money::kLargestCents));
}

} // namespace

KeypadCommand keypadCommand(const QString &entry)
{
    using Kind = KeypadCommand::Kind;
    static const QRegularExpression amountPattern(QStringLiteral("^([0-9]+(?:\\.[0-9]{1,3})?)\\*$"));
    static const QRegularExpression pricePattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\u20B9$"));
    static const QRegularExpression openItemPattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\\+$"));
    if (const auto match = amountPattern.match(entry); match.hasMatch())
        return {Kind::amount, match.captured(1).toDouble(), {}};
    for (const auto &[pattern, kind] : {std::pair{&pricePattern, Kind::price}, std::pair{&openItemPattern, Kind::openItem}}) {
        if (const auto match = pattern->match(entry); match.hasMatch())
            return {kind, 0, keypadPrice(match.captured(1))};
    }
    return {};
}

bool isDigitCode(const QString &text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    return digitsOnly.match(text).hasMatch();
}

ProductModel openItemLine(int number, Money price)
{
    ProductModel line;
    line.name = QStringLiteral("Open Item %1").arg(number);
    line.price = price;
    line.unit = ProductUnit::qty;
    line.metadata = Metadata{ProductUnit::qty, std::nullopt};
    line.lineId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    line.quantity = Quantity::whole(1);
    return line;
}

} // namespace orvek
