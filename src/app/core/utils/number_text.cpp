/*
 * Writes doubles as plain decimal text and turns figures in other scripts' digits into ASCII.
 */
#include "core/utils/number_text.h"

#include <cmath>

namespace orvek {

QString plainNumber(double value, int maxDecimals)
{
    // Infinity and NaN would otherwise be written as "inf" and "nan".
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', maxDecimals);
    // Without a point the zeros count: 100 at no decimals must not become 1. At two decimals 2.50
    // becomes 2.5, and 3.00 becomes 3.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A small negative value rounds to this: -0.001 at two decimals gives "-0.00", trimmed to
    // "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString plainReal(double value, int maxDecimals)
{
    const QString text = plainNumber(value, maxDecimals);
    return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

QString asciiFigure(const QString &text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.isDigit() && c.digitValue() >= 0)
            ascii.append(QChar(u'0' + c.digitValue()));
        else if (c == QChar(0x066B)) // the Arabic decimal separator
            ascii.append(u'.');
        else
            ascii.append(c);
    }
    return ascii;
}

} // namespace orvek
