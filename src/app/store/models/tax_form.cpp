/*
 * Checks the tax editor's name and rate and formats stored rates for display. `rateMessage` relies
 * on `parseRate` to read the text and then applies the upper bound, which `parseRate` itself does
 * not know. A parsed rate can therefore still be refused.
 */
#include "store/models/tax_form.h"
#include "core/utils/name_check.h"

#include "money/money_bounds.h"

#include <QLocale>
#include <cmath>

namespace orvek::taxform {

QString nameMessage(const QString &name)
{
    return namecheck::problem(names::NameKind::Tax, name, QStringLiteral("Please enter tax name"));
}

std::optional<QVariant> parseRate(const QString &rateText)
{
    const QString text = rateText.trimmed();
    bool isInteger = false;
    // "5" becomes the integer 5, while "5.0" fails here and is read as a double below. So does an
    // integer too large for 64 bits.
    const qlonglong whole = text.toLongLong(&isInteger);
    if (isInteger)
        return whole < 0 ? std::nullopt : std::optional<QVariant>(QVariant(whole));
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return QVariant(value);
}

QString rateMessage(const QString &rateText)
{
    if (rateText.trimmed().isEmpty())
        return QStringLiteral("Please enter tax rate");
    const std::optional<QVariant> rate = parseRate(rateText);
    if (!rate)
        return QStringLiteral("Enter a valid non-negative number");
    // A rate the till could not charge: beyond every goods' whole value.
    if (!moneybounds::isSaneTaxRate(PercentRate::ofDouble(rate->toDouble())))
        return QStringLiteral("Enter a rate from 0 to 100");
    return {};
}

QString rateFieldText(std::optional<double> rate)
{
    if (!rate)
        return {};
    QString text = QString::number(*rate, 'g', QLocale::FloatingPointShortest);
    // A whole number such as "5" lacks a dot and gets ".0". Texts with an exponent, "nan" and
    // "inf" are caught by their letters, as a suffix would garble them.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

QString rateListText(std::optional<double> rate)
{
    return rate ? QString::number(*rate, 'f', 2) : QStringLiteral("-");
}

} // namespace orvek::taxform
