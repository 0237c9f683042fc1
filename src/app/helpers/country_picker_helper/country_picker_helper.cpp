/*
 * Loads a country list from an asset file, filters it by search text and lets the user pick an
 * entry in a bottom sheet. The controller keeps the full list and a filtered copy; searches always
 * start from the full one, so narrowing never loses entries. Changes go through small setters that
 * emit the signals a view listens to.
 */
#include "helpers/country_picker_helper/country_picker_helper.h"

#include "core/messenger.h"
#include "core/registry.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcCountryPicker, "orvek.countrypicker")

namespace orvek {

CountryPickerController::CountryPickerController(QString assetPath, QObject *parent)
    : Controller(parent), assetPath_(std::move(assetPath))
{
}

// The returned task is not awaited. fetchCountries has no suspension point, so it has already
// finished when this returns.
void CountryPickerController::onInit()
{
    fetchCountries();
}

QVariantList CountryPickerController::filteredForView() const
{
    QVariantList list;
    list.reserve(filtered_.size());
    for (const auto &country : filtered_)
        list.append(country.toVariantMap());
    return list;
}

void CountryPickerController::setFiltered(QList<CountyModel> countries)
{
    filtered_ = std::move(countries);
    emit filteredCountriesChanged();
}

void CountryPickerController::setLoading(bool value)
{
    // Signals only a real change, so setting the same value twice causes no extra update.
    if (isLoading_ == value)
        return;
    isLoading_ = value;
    emit isLoadingChanged();
}

QCoro::Task<> CountryPickerController::fetchCountries()
{
    setLoading(true);
    try {
        QFile file(assetPath_);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("cannot read %1: %2").arg(assetPath_, file.errorString()).toStdString());
        all_ = countyModelFromJson(QString::fromUtf8(file.readAll()));
        // The view starts with the whole list; all_ is filled first because search and clearSearch
        // rebuild from it.
        setFiltered(all_);
    } catch (const std::exception &error) {
        qCWarning(lcCountryPicker).noquote()
            << QStringLiteral("CountryPickerController.fetchCountries unexpected: %1, %2")
                   .arg(QString::fromUtf8(error.what()), QStringLiteral("(no stack trace)"));
        // After a failure the view shows an empty list, and loading is still switched off below
        // because the exception ends here.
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
        // Names are compared in lower case on both sides, so "SAU" finds "Saudi Arabia". Phone
        // prefixes are compared with the text as typed, so "96" matches a prefix containing 966.
        if (country.name.toLower().contains(needle) || country.phonePrefix.contains(text))
            matches.append(country);
    }
    setFiltered(std::move(matches));
}

void CountryPickerController::clearSearch()
{
    // An empty text makes search restore the full list, and it also resets the query and its
    // signal.
    search(QString());
}

QCoro::Task<std::optional<CountyModel>> showCountryPickerBottomSheet()
{
    auto &registry = ControllerRegistry::instance();
    auto *picker = registry.put(new CountryPickerController);
    QVariantMap properties;
    properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(picker));
    const QVariant chosen = co_await Messenger::instance().openSheet(
        QStringLiteral("helpers/country_picker_helper/CountryPickerSheet.qml"), properties, true);
    // Removed only after the sheet has closed, because the sheet holds a plain pointer to this
    // controller while it is open.
    registry.remove<CountryPickerController>();
    const QVariantMap country = chosen.toMap();
    // A result that is not a map, such as the one from closing without a choice, converts to an
    // empty map and is returned as no country.
    if (country.isEmpty())
        co_return std::nullopt;
    co_return CountyModel::fromVariantMap(country);
}

} // namespace orvek
