#include "catalogue/screens/create_product/models/price_text.h"

#include "money/money.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace orvek {

std::optional<double> parsePriceText(const QString &text)
{
    QString plain = text.trimmed();
    // One decimal separator, either kind; no group separators, no exponent.
    static const QRegularExpression pricePattern(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    if (!pricePattern.match(plain).hasMatch())
        return std::nullopt;
    plain.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString priceFieldText(double price) { return priceFieldText(Money::ofDouble(price)); }

QString priceFieldText(Money price) { return QString::fromStdString(price.text()); }

double priceWithTax(double price, double ratePercent) { return price + price * ratePercent / 100.0; }

double priceBeforeTax(double withTax, double ratePercent)
{
    const double factor = 1.0 + ratePercent / 100.0;
    return factor > 0 ? withTax / factor : 0.0;
}

} // namespace orvek
