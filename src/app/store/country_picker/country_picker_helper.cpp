/*
 * Loads the list of countries, narrows it as the user types, keeps track of the marked country and
 * hands the chosen one back to the caller. Opening the sheet stores the wanted dial code and ISO
 * hint first; once the asset is parsed and sorted, the selection is resolved against the full list
 * and the rows are published. Searching replaces only the filtered rows, so every search starts
 * again from the full list. Rows reach the view as variant maps, and the chosen one comes back as
 * a map from which the model is rebuilt.
 */
#include "store/country_picker/country_picker_helper.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "core/translations/app_translations.h"
#include "store/models/place_names.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcCountryPicker, "orvek.countrypicker")

namespace orvek {

CountryPickerController::CountryPickerController(QString assetPath, QObject *parent)
    : LoadingController(parent), assetPath_(std::move(assetPath))
{
}

void CountryPickerController::onInit()
{
    // The returned task can be dropped: fetchCountries awaits nothing, so its body has run to the
    // end by the time the call returns.
    fetchCountries();
}

QString shownCountryName(const CountyModel &country)
{
    return shownCountryName(country.isoCode, country.name);
}

QVariantList CountryPickerController::filteredForView() const
{
    QVariantList list;
    list.reserve(filtered_.size());
    for (const auto &country : filtered_) {
        QVariantMap row = country.toVariantMap();
        // An extra key beside the model's own. CountyModel::fromVariantMap ignores it when the
        // chosen row comes back.
        row.insert(QStringLiteral("shown_name"), shownCountryName(country));
        list.append(row);
    }
    return list;
}

void CountryPickerController::setFiltered(QList<CountyModel> countries)
{
    filtered_ = std::move(countries);
    emit filteredCountriesChanged();
    // selectedRow is counted within filtered_, so a new set of rows can move or hide the marked
    // country while selectedIso_ stays the same.
    emit selectionChanged();
}

void CountryPickerController::preselect(const QString &dialCode, const QString &isoHint)
{
    wantedDialCode_ = dialCode;
    wantedIso_ = isoHint;
    resolveSelection();
}

void CountryPickerController::resolveSelection()
{
    // While all_ is still empty this yields an empty code, so nothing is marked. The wanted values
    // are kept so that fetchCountries can resolve them again once the list is there.
    const QString iso = countryIsoForDialCode(all_, wantedDialCode_, wantedIso_);
    if (iso == selectedIso_)
        return;
    selectedIso_ = iso;
    emit selectionChanged();
}

int CountryPickerController::selectedRow() const
{
    if (selectedIso_.isEmpty())
        return -1;
    for (int i = 0; i < filtered_.size(); ++i)
        if (filtered_[i].isoCode == selectedIso_)
            return i;
    return -1;
}

QString countryIsoForDialCode(const QList<CountyModel> &countries, const QString &dialCode, const QString &isoHint)
{
    // Codes are compared by their digits alone, so "+44" equals "44", while "+1 684" becomes
    // "1684" and does not match "1".
    const auto digits = [](const QString &code) {
        QString only;
        for (const QChar c : code)
            if (c.isDigit())
                only.append(c);
        return only;
    };
    const QString wanted = digits(dialCode);
    if (wanted.isEmpty())
        return QString();
    // Where several countries share a code, the one most numbers belong to.
    static const QHash<QString, QString> principal{
        {QStringLiteral("1"), QStringLiteral("US")},   {QStringLiteral("44"), QStringLiteral("GB")},
        {QStringLiteral("7"), QStringLiteral("RU")},   {QStringLiteral("61"), QStringLiteral("AU")},
        {QStringLiteral("39"), QStringLiteral("IT")},  {QStringLiteral("47"), QStringLiteral("NO")},
        {QStringLiteral("358"), QStringLiteral("FI")}, {QStringLiteral("212"), QStringLiteral("MA")},
        {QStringLiteral("262"), QStringLiteral("RE")}, {QStringLiteral("590"), QStringLiteral("GP")},
        {QStringLiteral("599"), QStringLiteral("CW")},
    };
    QString first;
    bool hintMatches = false;
    bool principalMatches = false;
    const QString principalIso = principal.value(wanted);
    for (const auto &country : countries) {
        if (digits(country.phonePrefix) != wanted)
            continue;
        if (first.isEmpty())
            first = country.isoCode;
        hintMatches = hintMatches || (!isoHint.isEmpty() && country.isoCode.compare(isoHint, Qt::CaseInsensitive) == 0);
        principalMatches = principalMatches || country.isoCode == principalIso;
    }
    // With "+1" and the hint "ca", a listed CA row with prefix 1 gives "CA". Without a hint the
    // answer is "US" if that row has the code, else the first row that has it.
    if (hintMatches)
        return isoHint.toUpper();
    return principalMatches ? principalIso : first;
}

QCoro::Task<> CountryPickerController::fetchCountries()
{
    setLoading(true);
    try {
        QFile file(assetPath_);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(assetPath_, file.errorString()).toStdString());
        const QList<CountyModel> countries = countyModelFromJson(QString::fromUtf8(file.readAll()));
        // Listed in the order of the names shown, so the reader finds a country where
        // their alphabet puts it.
        QStringList shown;
        for (const auto &country : countries)
            shown << shownCountryName(country);
        // Cleared only after reading and parsing have succeeded. shownOrder returns positions in
        // the asset's list, so an order of 2, 0, 1 puts the asset's third country first.
        all_.clear();
        for (const int at : shownOrder(shown, screensLanguage()))
            all_.append(countries.at(at));
        // Needs the filled all_. The signal it may send comes while filtered_ still holds the old
        // rows; setFiltered then signals again, when selectedRow can find the new one.
        resolveSelection();
        setFiltered(all_);
    } catch (const std::exception &error) {
        qCWarning(lcCountryPicker).noquote()
            << QStringLiteral("CountryPickerController.fetchCountries unexpected: %1, %2")
                   .arg(QString::fromUtf8(error.what()), QStringLiteral("(no stack trace)"));
        // An unreadable or malformed asset ends as a log line and an empty list, and control still
        // reaches the call that ends the loading state.
        setFiltered({});
    }
    setLoading(false);
    co_return;
}

void CountryPickerController::search(const QString &text)
{
    query_ = text;
    emit queryChanged();
    if (text.isEmpty()) {
        setFiltered(all_);
        return;
    }
    const QString needle = text.toLower();
    QList<CountyModel> matches;
    for (const auto &country : all_) {
        // Names match in English or as shown, whatever the case. The prefix is searched for the
        // text as typed, anywhere in it, so "4" also finds "44". Matches keep the order of all_.
        if (country.name.toLower().contains(needle) || shownCountryName(country).toLower().contains(needle)
            || country.phonePrefix.contains(text))
            matches.append(country);
    }
    setFiltered(std::move(matches));
}

void CountryPickerController::clearSearch()
{
    search(QString());
}

QCoro::Task<std::optional<CountyModel>> showCountryPickerBottomSheet(QString dialCode, QString isoHint)
{
    auto &registry = ControllerRegistry::instance();
    auto *picker = new CountryPickerController;
    // Done before the controller is registered, so the wanted code is in place whenever the list
    // gets loaded.
    picker->preselect(dialCode, isoHint);
    registry.put(picker);
    QVariantMap properties;
    properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(picker));
    const QVariant chosen = co_await Messenger::instance().openSheet(
        QStringLiteral("store/country_picker/CountryPickerSheet.qml"), properties, true);
    registry.remove<CountryPickerController>();
    const QVariantMap country = chosen.toMap();
    // An answer that is not a map converts to an empty one, which counts as no choice.
    if (country.isEmpty())
        co_return std::nullopt;
    co_return CountyModel::fromVariantMap(country);
}

} // namespace orvek
