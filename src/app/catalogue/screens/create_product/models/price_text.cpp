#include "catalogue/screens/create_product/models/price_text.h"

#include <QRegularExpression>

namespace orvek {

std::optional<Money> parsePriceText(const QString &text)
{
    const QString plain = text.trimmed();
    // One decimal separator, either kind; no group separators, no exponent.
    static const QRegularExpression pricePattern(QStringLiteral("^([+-]?)([0-9]*)(?:[.,]([0-9]*))?$"));
    const QRegularExpressionMatch match = pricePattern.match(plain);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    // Money reads "-0.5" and "5.0" only: the digits either side of the point are written out.
    const bool negative = match.captured(1) == u'-';
    const QString decimal = (negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole)
                            + u'.' + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    if (const auto price = Money::parse(decimal.toStdString()))
        return price;
    // Only digits are left, so nothing but the size was refused.
    const Money bound = Money::fromCents(Money::kLargestCents);
    return negative ? -bound : bound;
}

QString priceFieldText(Money price) { return QString::fromStdString(price.text()); }

Money priceWithTax(Money price, PercentRate rate)
{
    return price + lineTax(price, DecimalQuantity::whole(1), rate);
}

Money priceBeforeTax(Money withTax, PercentRate rate)
{
    constexpr std::int64_t hundredPercent = 100'0000; // in ten-thousandths, as PercentRate holds it
    const std::int64_t withTaxPercent = hundredPercent + rate.tenThousandths();
    if (withTaxPercent <= 0)
        return Money();
    // A price's tax is rounded once, so its price with tax is within half a cent of
    // price × (1 + rate): at a rate of 0 % or more only the quotient, rounded, can reach `withTax`.
    return withTax.scaledBy(hundredPercent, withTaxPercent);
}

} // namespace orvek
