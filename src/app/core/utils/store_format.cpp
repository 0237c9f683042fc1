#include "core/utils/store_format.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/regional_settings_events.h"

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
QString StoreFormat::money(double amount) const { return getCurrencySymbol() + formatCurrency(amount); }

QString StoreFormat::figure(const QVariant &number) const { return shownFigure(number.toString()); }

} // namespace orvek
