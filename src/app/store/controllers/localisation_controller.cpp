/*
 * Keeps the store's regional settings as observable properties, filled from the store's row, the
 * country list and the user's edits. onInit starts the row load and the country load side by side,
 * and either may finish first; once its data is in, each calls syncSelectedCountry, which matches
 * a country to the current locale or time zone. Settings are written through assign, which signals
 * real changes, and the currency code and time zone are also copied to the signed-in session. The
 * setters change memory only; save sends the settings to the backend.
 */
#include "store/controllers/localisation_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/utils/regional_settings_events.h"
#include "store/services/localisation_services.h"

#include <QPointer>
#include <chrono>
#include <qcoro/qcorotimer.h>

namespace orvek {

namespace {

// Picks the fallback country of syncSelectedCountry. Either test is enough and both ignore case,
// so a record with the code "in" matches even without a name.
bool isIndiaRecord(const CountyModel &country)
{
    return country.isoCode.toUpper() == QLatin1String("IN")
           || country.name.toLower().contains(QLatin1String("india"));
}

// Finishes `isLoading` however the load ends.
class LoadingScope
{
public:
    LoadingScope(QPointer<LocalisationController> owner, std::function<void(bool)> set)
        : owner_(std::move(owner)), set_(std::move(set))
    {
        set_(true);
    }
    // Runs on each way out of the coroutine, early co_return and exceptions included. When the
    // controller was destroyed during a wait, owner_ is null and the callback is left alone.
    ~LoadingScope()
    {
        if (owner_)
            set_(false);
    }
    // A copy would call set_(false) a second time and count one load down twice.
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    QPointer<LocalisationController> owner_;
    std::function<void(bool)> set_;
};

} // namespace

LocalisationController::LocalisationController(std::unique_ptr<LocalisationServices> services, QObject *parent)
    : LoadingController(parent), services_(services ? std::move(services) : std::make_unique<LocalisationServices>())
{
    // shareRegion passes on only the currency code and the time zone, so of the property signals
    // just these two trigger it.
    connect(this, &LocalisationController::currencyCodeChanged, this, &LocalisationController::shareRegion);
    connect(this, &LocalisationController::timeZoneChanged, this, &LocalisationController::shareRegion);
    // Until the new store's settings are in, a new session shows what the screens show.
    connect(this, &Controller::sessionChanged, this, &LocalisationController::shareRegion);
    // A session may already be open when the controller is built; it gets the region now rather
    // than at the next change.
    shareRegion();
}

LocalisationController::~LocalisationController()
{
    // The region is this one's: the session does not keep it past it.
    if (Session *signedIn = session())
        signedIn->setRegion(StoreRegion{});
}

void LocalisationController::onInit()
{
    loadCountries();
    fetch();
}

QStringList LocalisationController::dateFormatOptions()
{
    return {QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd/MM/yyyy"), QStringLiteral("MM/dd/yyyy"),
            QStringLiteral("dd-MM-yyyy"), QStringLiteral("MMM d, yyyy")};
}

QStringList LocalisationController::timeFormatOptions()
{
    return {QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss"), QStringLiteral("hh:mm a"),
            QStringLiteral("hh:mm:ss a")};
}

// Joins each date pattern with each time pattern, dates in the outer loop: 5 × 4 = 20 entries,
// starting with "yyyy-MM-dd HH:mm" and "yyyy-MM-dd HH:mm:ss".
QStringList LocalisationController::dateTimeFormats()
{
    QStringList combined;
    for (const auto &date : dateFormatOptions()) {
        for (const auto &time : timeFormatOptions())
            combined.append(date + QLatin1Char(' ') + time);
    }
    return combined;
}

QVariantList LocalisationController::countriesForView() const
{
    QVariantList list;
    list.reserve(countries_.size());
    for (const auto &country : countries_)
        list.append(country.toVariantMap());
    return list;
}

// The code must match exactly, case included; an unknown one gives an empty map, which
// optionFlagUrl turns into an empty URL.
QVariantMap LocalisationController::countryByIso(const QString &iso) const
{
    for (const auto &country : countries_) {
        if (country.isoCode == iso)
            return country.toVariantMap();
    }
    return {};
}

// Common path of the setters. Qt compares a null and an empty string as equal, so going from null
// to "" stores the value silently, while "" to "INR" stores it and emits two signals. The field is
// written before either signal, so listeners read the new value; the property's own signal comes
// first, then the application-wide one.
void LocalisationController::assign(QString &field, const QString &value, void (LocalisationController::*changed)())
{
    // Null and empty are both "not set" to every reader; only a real change notifies.
    if (field == value && field.isNull() == value.isNull())
        return;
    const bool sameText = field == value;
    field = value;
    if (sameText)
        return;
    emit(this->*changed)();
    emit RegionalSettingsEvents::instance().changed();
}

void LocalisationController::setLocale(const QString &value) { assign(locale_, value, &LocalisationController::localeChanged); }
void LocalisationController::setTimeZone(const QString &value) { assign(timeZone_, value, &LocalisationController::timeZoneChanged); }
void LocalisationController::setCurrencyCode(const QString &value) { assign(currencyCode_, value, &LocalisationController::currencyCodeChanged); }
void LocalisationController::setCurrencySymbol(const QString &value) { assign(currencySymbol_, value, &LocalisationController::currencySymbolChanged); }
void LocalisationController::setCurrencyFormat(const QString &value) { assign(currencyFormat_, value, &LocalisationController::currencyFormatChanged); }
void LocalisationController::setIntegerFormat(const QString &value) { assign(integerFormat_, value, &LocalisationController::integerFormatChanged); }
void LocalisationController::setDecimalFormat(const QString &value) { assign(decimalFormat_, value, &LocalisationController::decimalFormatChanged); }
void LocalisationController::setPercentFormat(const QString &value) { assign(percentFormat_, value, &LocalisationController::percentFormatChanged); }
void LocalisationController::setDateFormat(const QString &value) { assign(dateFormat_, value, &LocalisationController::dateFormatChanged); }
void LocalisationController::setTimeFormat(const QString &value) { assign(timeFormat_, value, &LocalisationController::timeFormatChanged); }
void LocalisationController::setDatetimeFormat(const QString &value) { assign(datetimeFormat_, value, &LocalisationController::datetimeFormatChanged); }
void LocalisationController::setSelectedCountryIso(const QString &value) { assign(selectedCountryIso_, value, &LocalisationController::selectedCountryIsoChanged); }
void LocalisationController::setSelectedCountryName(const QString &value) { assign(selectedCountryName_, value, &LocalisationController::selectedCountryNameChanged); }

void LocalisationController::setSaving(bool value)
{
    if (isSaving_ == value)
        return;
    isSaving_ = value;
    emit isSavingChanged();
}

QCoro::Task<> LocalisationController::fetch()
{
    return loadRow(std::nullopt);
}

// The store id is taken by value because the coroutine still needs it after its caller has
// returned.
QCoro::Task<> LocalisationController::reloadSettingsForStore(QString storeId)
{
    co_await loadRow(storeId);
}

// Shared by both row loads. Without a store id a missing row leaves the current settings alone;
// with one, the old settings are cleared even when no row was found.
QCoro::Task<> LocalisationController::loadRow(std::optional<QString> storeId)
{
    QPointer<LocalisationController> self(this);
    // Each load takes the next number and may apply its result only while that number is the
    // latest. If the start-up load is 1 and a sign-in starts load 2, a late answer to 1 is
    // dropped, whichever arrives first.
    const quint64 generation = ++rowGeneration_;
    // Counted up here, so the callback below adds 0 at the start and -1 at the end. With two loads
    // running the count goes 2, 1, 0, and loading is switched off only at 0; a superseded load
    // still counts itself down.
    ++loadsInFlight_;
    LoadingScope loading(self, [self](bool on) {
        if (!self)
            return;
        self->loadsInFlight_ += on ? 0 : -1;
        self->setLoading(self->loadsInFlight_ > 0);
    });
    std::optional<LocalisationModel> row;
    if (storeId)
        row = co_await services_->fetchForStore(*storeId);
    else
        row = co_await services_->fetch();
    // A newer load (another store signed in meanwhile) wins over this one.
    if (!self || generation != rowGeneration_)
        co_return;
    // Another store's settings replace the previous store's in one step, once they
    // are in: nothing on screen shows the defaults in between.
    if (storeId)
        clearSettings();
    // A store without a row has just been cleared, so the country fallback supplies its settings,
    // provided the country list is loaded.
    if (row)
        applyRow(*row);
    else if (storeId)
        syncSelectedCountry();
    // A session opened since the last change gets the store's, unchanged or not.
    shareRegion();
}

void LocalisationController::shareRegion()
{
    if (Session *signedIn = session())
        signedIn->setRegion(StoreRegion{currencyCode_, timeZone_});
}

// The order matters: resolveCountryFromCurrent reads the locale and time zone, so both must be set
// before the symbol is looked up. The symbol comes from the matching country rather than the row,
// and is empty while no country matches, for instance before the list has arrived.
void LocalisationController::applyRow(const LocalisationModel &row)
{
    setLocale(row.locale);
    setTimeZone(row.timeZone);
    setCurrencyCode(row.currencyCode);
    const auto country = resolveCountryFromCurrent();
    setCurrencySymbol(country && country->currency ? country->currency->symbol : QString());
    setCurrencyFormat(row.currencyFormat);
    setIntegerFormat(row.integerFormat);
    setDecimalFormat(row.doubleFormat);
    setPercentFormat(row.percentFormat);
    setDateFormat(row.dateFormat);
    setTimeFormat(row.timeFormat);
    setDatetimeFormat(row.datetimeFormat);
    syncSelectedCountry();
}

// Goes through the setters rather than the fields so that bound views hear of each value that
// goes; settings already empty stay silent. There is no wait between this and what loadRow applies
// next.
void LocalisationController::clearSettings()
{
    using Setter = void (LocalisationController::*)(const QString &);
    for (Setter setter : {&LocalisationController::setLocale, &LocalisationController::setTimeZone,
                          &LocalisationController::setCurrencyCode, &LocalisationController::setCurrencySymbol,
                          &LocalisationController::setCurrencyFormat, &LocalisationController::setIntegerFormat,
                          &LocalisationController::setDecimalFormat, &LocalisationController::setPercentFormat,
                          &LocalisationController::setDateFormat, &LocalisationController::setTimeFormat,
                          &LocalisationController::setDatetimeFormat, &LocalisationController::setSelectedCountryIso,
                          &LocalisationController::setSelectedCountryName})
        (this->*setter)(QString());
}

// Not counted in loadsInFlight_, so the loading flag follows the row loads alone.
QCoro::Task<> LocalisationController::loadCountries()
{
    QPointer<LocalisationController> self(this);
    try {
        auto loaded = co_await services_->fetchCountries();
        if (!self)
            co_return;
        countries_ = std::move(loaded);
        emit countriesChanged();
        // The currency symbol may come from the country list alone.
        emit RegionalSettingsEvents::instance().changed();
        // If the row came first, its locale could not be matched against an empty list; this call
        // makes up for that. If the row is still to come, the fallback country fills the settings
        // until then.
        syncSelectedCountry();
    } catch (...) {
        // The state stays as it was; the service has logged what went wrong.
    }
}

// The locale outranks the time zone, which is tried only when no country has the locale. Within
// each pass the first match in list order wins, so for a time zone that several countries share,
// the list's order decides. The result is a copy, independent of later changes to countries_.
std::optional<CountyModel> LocalisationController::resolveCountryFromCurrent() const
{
    if (countries_.isEmpty())
        return std::nullopt;
    if (!locale_.isEmpty()) {
        for (const auto &country : countries_) {
            if (country.locale == locale_)
                return country;
        }
    }
    if (!timeZone_.isEmpty()) {
        for (const auto &country : countries_) {
            if (country.timezone == timeZone_)
                return country;
        }
    }
    return std::nullopt;
}

// Selects the country matching the current settings, else the India record. With neither, as with
// an empty list, nothing changes. A found country is also applied, so its locale, time zone,
// currency and number patterns become the current ones; the date and time patterns are left alone.
void LocalisationController::syncSelectedCountry()
{
    auto country = resolveCountryFromCurrent();
    if (!country) {
        const auto india = std::find_if(countries_.cbegin(), countries_.cend(), isIndiaRecord);
        if (india == countries_.cend())
            return;
        country = *india;
    }
    setSelectedCountryIso(country->isoCode);
    setSelectedCountryName(country->name);
    applyCountry(*country);
}

void LocalisationController::applyCountry(const CountyModel &country)
{
    // Stands in for a country without a currency, so the previous country's code, symbol and
    // patterns do not linger. It must outlive the reference below.
    const Currency none;
    const Currency &currency = country.currency ? *country.currency : none;
    setLocale(country.locale);
    setTimeZone(country.timezone);
    setCurrencyCode(currency.code);
    setCurrencySymbol(currency.symbol);
    setCurrencyFormat(currency.format);
    setIntegerFormat(currency.integerFormat);
    setDecimalFormat(currency.decimalFormat);
    setPercentFormat(currency.percentageFormat);
    setSelectedCountryName(country.name);
}

// An unknown code changes only the selected code; the selected name and the settings keep their
// values.
void LocalisationController::onCountryChanged(const QString &iso)
{
    setSelectedCountryIso(iso);
    for (const auto &country : countries_) {
        if (country.isoCode == iso) {
            applyCountry(country);
            return;
        }
    }
}

// Matches anywhere in the raw option text, ignoring case. For countries that text includes the
// code, so "in" finds "IN|India" by code and name alike. An empty query is contained in every
// option and keeps the whole list.
void LocalisationController::filterOptions(const QStringList &options, const QString &query)
{
    searchQuery_ = query;
    emit searchQueryChanged();
    const QString needle = query.toLower();
    filteredOptions_.clear();
    for (const auto &option : options) {
        if (option.toLower().contains(needle))
            filteredOptions_.append(option);
    }
    emit filteredOptionsChanged();
}

void LocalisationController::resetFilter(const QStringList &options)
{
    searchQuery_.clear();
    emit searchQueryChanged();
    filteredOptions_ = options;
    emit filteredOptionsChanged();
}

// Only a locale of exactly two parts is rewritten: "en_IN" becomes "EN - IN", while "en" or
// "zh_Hant_TW" comes back unchanged.
QString LocalisationController::getLocaleDisplayName(const QString &locale) const
{
    // QML hands a missing locale over as "", so both mean "none".
    if (locale.isEmpty())
        return QStringLiteral("Not selected");
    const QStringList parts = locale.split(QLatin1Char('_'));
    if (parts.size() == 2)
        return parts.at(0).toUpper() + QStringLiteral(" - ") + parts.at(1);
    return locale;
}

QStringList LocalisationController::countryOptions() const
{
    QStringList options;
    for (const auto &country : countries_) {
        // Both halves are required: the code is what a choice is applied by, the name is what the
        // sheet can show.
        if (!country.isoCode.isEmpty() && !country.name.isEmpty())
            options.append(country.isoCode + QLatin1Char('|') + country.name);
    }
    return options;
}

// For "IN|India" the bar is at 2, so "IN" is looked up in the list and the text from position 3,
// "India", serves when no country has that code. Options without a bar, such as the date patterns,
// are their own label.
QString LocalisationController::optionLabel(const QString &option) const
{
    const qsizetype bar = option.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return option;
    const QString iso = option.left(bar);
    for (const auto &country : countries_) {
        if (country.isoCode == iso)
            return country.name;
    }
    return option.mid(bar + 1);
}

QString LocalisationController::optionFlagUrl(const QString &option) const
{
    const qsizetype bar = option.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {};
    return countryByIso(option.left(bar)).value(QStringLiteral("flag_url")).toString();
}

// Lets QML start the selector without handling a task; the coroutine runs on by itself after this
// returns.
void LocalisationController::openSelector(const QString &kind)
{
    showSelector(kind);
}

// Prepares title, options and current value for the kind, then waits for the sheet. The kind is
// held by value because it is read again after the wait to decide which setting gets the choice.
// An unknown kind ends here without opening anything.
QCoro::Task<> LocalisationController::showSelector(QString kind)
{
    QPointer<LocalisationController> self(this);
    QString title;
    QStringList options;
    QString current;
    const bool country = kind == QLatin1String("country");
    if (country) {
        title = QStringLiteral("Select Country");
        options = countryOptions();
        // Written in the same "code|name" form as the options, so that the two can be compared; it
        // stays empty unless both halves are known.
        if (!selectedCountryIso_.isEmpty() && !selectedCountryName_.isEmpty())
            current = selectedCountryIso_ + QLatin1Char('|') + selectedCountryName_;
    } else if (kind == QLatin1String("date")) {
        title = QStringLiteral("Date Format");
        options = dateFormatOptions();
        current = dateFormat_;
    } else if (kind == QLatin1String("time")) {
        title = QStringLiteral("Time Format");
        options = timeFormatOptions();
        current = timeFormat_;
    } else if (kind == QLatin1String("datetime")) {
        title = QStringLiteral("DateTime Format");
        options = dateTimeFormats();
        current = datetimeFormat_;
    } else {
        co_return;
    }
    // Clears the search left by an earlier sheet and fills the list before the new sheet is shown.
    resetFilter(options);
    QVariantMap properties;
    properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(this));
    properties.insert(QStringLiteral("title"), title);
    properties.insert(QStringLiteral("options"), options);
    properties.insert(QStringLiteral("current"), current);
    properties.insert(QStringLiteral("countryOptions"), country);
    const QVariant chosen = co_await Messenger::instance().openSheet(
        QStringLiteral("store/screens/localisation/views/LocalisationSelectorSheet.qml"), properties, true);
    // No value means the sheet closed without a choice, and the settings stay as they are.
    if (!self || !chosen.isValid() || chosen.isNull())
        co_return;
    const QString option = chosen.toString();
    // Only the part before the bar is passed on: "IN|India" gives "IN".
    if (country)
        onCountryChanged(option.section(QLatin1Char('|'), 0, 0));
    else if (kind == QLatin1String("date"))
        setDateFormat(option);
    else if (kind == QLatin1String("time"))
        setTimeFormat(option);
    else
        setDatetimeFormat(option);
}

// Returns false both when the backend refuses and when something throws. The currency symbol is
// not sent; applyRow derives it again from the country.
QCoro::Task<bool> LocalisationController::save()
{
    QPointer<LocalisationController> self(this);
    setSaving(true);
    bool saved = false;
    try {
        LocalisationModel model;
        model.timeZone = timeZone_;
        model.locale = locale_;
        model.integerFormat = integerFormat_;
        model.doubleFormat = decimalFormat_;
        model.currencyFormat = currencyFormat_;
        model.percentFormat = percentFormat_;
        model.dateFormat = dateFormat_;
        model.timeFormat = timeFormat_;
        model.datetimeFormat = datetimeFormat_;
        model.currencyCode = currencyCode_;
        saved = co_await services_->update(model);
        if (saved) {
            // isSaving stays on during this second, since it is reset only after the screen was
            // told to close. The controller may be gone by then, hence the checks that follow.
            co_await QCoro::sleepFor(std::chrono::seconds(1));
            if (self)
                Router::instance().back(true);
        }
    } catch (...) {
        saved = false;
    }
    if (self)
        setSaving(false);
    co_return saved;
}

// Entry point for QML, which gets no result; the outcome shows through isSaving and the closing
// screen.
void LocalisationController::saveSettings()
{
    save();
}

} // namespace orvek
