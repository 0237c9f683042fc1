#include "core/utils/store_format.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/regional_settings_events.h"
#include "core/utils/text_direction.h"
#include "money/money.h"

#include <QLocale>

namespace orvek {

StoreFormat::StoreFormat(QObject *parent) : QObject(parent)
{
    connect(&RegionalSettingsEvents::instance(), &RegionalSettingsEvents::changed, this, &StoreFormat::currentChanged);
    // Dates and amounts are written in the screens' language with the store's region.
    connect(&AppTranslations::instance(), &AppTranslations::languageChanged, this, &StoreFormat::currentChanged);
}

QString StoreFormat::dateTime(const QDateTime &time) const { return formatStoreDateTime(time); }
QString StoreFormat::date(const QDateTime &time) const { return formatStoreDate(time); }
QString StoreFormat::currencySymbol() const { return getCurrencySymbol(); }
QString StoreFormat::currency(double amount) const { return formatCurrency(amount); }
QString StoreFormat::money(double amount) const { return withSymbol(formatCurrency(amount)); }

QString StoreFormat::moneyOfCents(qint64 cents) const { return withSymbol(formatCurrency(Money::fromCents(cents))); }

QString StoreFormat::withSymbol(const QString &figure) const
{
    const QString symbol = getCurrencySymbol();
    // On a left-to-right screen an amount reads left to right whatever its symbol's
    // script: an Arabic symbol ("ر.س.") would otherwise turn the line round, taking
    // the figure to its left and a sign before it ("- ") to the far right. The symbol
    // keeps its own direction, its last dot with it; the figure follows on its right.
    // The marks are drawn as nothing.
    if (screensReadRightToLeft())
        return symbol + figure;
    const QChar leftToRight(0x200E);
    const QChar rightToLeft(0x200F);
    return leftToRight + symbol + rightToLeft + leftToRight + figure;
}

QString StoreFormat::figure(const QVariant &number) const { return shownFigure(number.toString()); }

QString StoreFormat::phone(const QString &text) const
{
    return orvek::leftToRight(text);
}

QString StoreFormat::leftToRight(const QString &text) const
{
    return orvek::leftToRight(text);
}

} // namespace orvek
