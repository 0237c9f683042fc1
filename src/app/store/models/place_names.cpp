/*
 * Gives countries and states their names in the screens' language and works out the order to list
 * them in. English takes a short way through all of it: names and order are returned as given. For
 * other languages, country names come from ICU and state names from a JSON asset, with the English
 * name as the fallback.
 */
#include "store/models/place_names.h"

#include "core/translations/app_translations.h"
#include "core/utils/icu_formatting.h"

#include <QCollator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>

#include <algorithm>
#include <numeric>

Q_LOGGING_CATEGORY(lcPlaceNames, "orvek.store.places")

namespace orvek {

namespace {

bool readsEnglish(const QString &language)
{
    // An empty language counts as English.
    return language.isEmpty() || language == QLatin1String("en");
}

} // namespace

QString screensLanguage()
{
    // Keeps the part before the first underscore: "ar_SA" gives "ar", and "ar" stays whole.
    return AppTranslations::instance().language().section(QLatin1Char('_'), 0, 0);
}

QString shownCountryName(const QString &isoCode, const QString &englishName)
{
    const QString language = screensLanguage();
    if (readsEnglish(language))
        return englishName;
    return icu_formatting::countryDisplayName(isoCode, language).value_or(englishName);
}

StateNames StateNames::inLanguage(const QString &language, const QString &assetPath)
{
    StateNames names;
    if (readsEnglish(language))
        return names;
    QFile file(assetPath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlaceNames).noquote() << "cannot read" << assetPath << file.errorString();
        return names;
    }
    // Malformed JSON or an unlisted language gives an empty object here, so the loop adds nothing.
    const QJsonObject countries = QJsonDocument::fromJson(file.readAll()).object().value(language).toObject();
    for (auto country = countries.begin(); country != countries.end(); ++country) {
        QHash<QString, QString> states;
        const QJsonObject shown = country.value().toObject();
        for (auto state = shown.begin(); state != shown.end(); ++state)
            states.insert(state.key(), state.value().toString());
        names.byCountry_.insert(country.key(), std::move(states));
    }
    return names;
}

QString StateNames::shown(const QString &isoCode, const QString &englishName) const
{
    // An unknown country, an unknown state and an empty stored name all arrive here as an empty
    // string.
    const QString name = byCountry_.value(isoCode).value(englishName);
    return name.isEmpty() ? englishName : name;
}

QList<int> shownOrder(const QStringList &shownNames, const QString &language)
{
    QList<int> order(shownNames.size());
    std::iota(order.begin(), order.end(), 0);
    if (readsEnglish(language))
        return order;
    QCollator collator{QLocale(language)};
    // Sorts positions, not names, so the caller can reorder its own list by them. Names that
    // compare equal keep their given order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return collator.compare(shownNames.at(a), shownNames.at(b)) < 0; });
    return order;
}

} // namespace orvek
