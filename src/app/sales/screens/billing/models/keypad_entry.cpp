#include "sales/screens/billing/models/keypad_entry.h"

#include <QRegularExpression>
#include <QUuid>

namespace orvek {

KeypadCommand keypadCommand(const QString &entry)
{
    using Kind = KeypadCommand::Kind;
    static const QRegularExpression amountPattern(QStringLiteral("^([0-9]+(?:\\.[0-9]{1,3})?)\\*$"));
    static const QRegularExpression pricePattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\u20B9$"));
    static const QRegularExpression openItemPattern(QStringLiteral("^([0-9]+\\.?[0-9]*)\\+$"));
    for (const auto &[pattern, kind] : {std::pair{&amountPattern, Kind::amount}, std::pair{&pricePattern, Kind::price},
                                        std::pair{&openItemPattern, Kind::openItem}}) {
        if (const auto match = pattern->match(entry); match.hasMatch())
            return {kind, match.captured(1).toDouble()};
    }
    return {};
}

bool isDigitCode(const QString &text)
{
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    return digitsOnly.match(text).hasMatch();
}

ProductModel openItemLine(int number, double price)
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
