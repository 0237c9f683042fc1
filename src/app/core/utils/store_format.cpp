#include "core/utils/store_format.h"

#include "core/utils/date_time_utils.h"

namespace orvek {

QString StoreFormat::dateTime(const QDateTime &time) const { return formatStoreDateTime(time); }
QString StoreFormat::date(const QDateTime &time) const { return formatStoreDate(time); }
QString StoreFormat::currencySymbol() const { return getCurrencySymbol(); }
QString StoreFormat::currency(double amount) const { return formatCurrency(amount); }
QString StoreFormat::money(double amount) const { return getCurrencySymbol() + formatCurrency(amount); }

QString StoreFormat::figure(const QVariant &number) const { return shownFigure(number.toString()); }

QString StoreFormat::phone(const QString &text) const
{
    if (text.isEmpty())
        return text;
    return QChar(0x202A) + text + QChar(0x202C); // left-to-right embedding ... pop
}

} // namespace orvek
