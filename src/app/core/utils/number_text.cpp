#include "core/utils/number_text.h"

#include <cmath>

namespace orvek {

QString plainNumber(double value, int maxDecimals)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', maxDecimals);
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString plainReal(double value, int maxDecimals)
{
    const QString text = plainNumber(value, maxDecimals);
    return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

} // namespace orvek
