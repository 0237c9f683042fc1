#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvek {

// Countries and states as the screens name them. The assets name them in English,
// which stays what is stored; a screen in another language shows its own names.

// The screens' language ("ar"), without a country.
QString screensLanguage();

// A country by its ISO 3166 code ("SA") in the screens' language, from ICU; the
// English name where the language is English or ICU knows none.
QString shownCountryName(const QString &isoCode, const QString &englishName);

// The states of "assets/helps/state_names.json" in one language: the states of the
// countries its readers sell in. A state the asset does not name keeps its English name.
class StateNames
{
public:
    static inline const QString kAssetPath = QStringLiteral(":/assets/helps/state_names.json");

    // Empty (every state in English) for English or when the asset cannot be read.
    static StateNames inLanguage(const QString &language, const QString &assetPath = kAssetPath);

    QString shown(const QString &isoCode, const QString &englishName) const;

private:
    QHash<QString, QHash<QString, QString>> byCountry_;
};

// The positions of the names in the order a reader of the language looks them up
// (Arabic by its alphabet); English keeps the order given, which is already its own.
QList<int> shownOrder(const QStringList &shownNames, const QString &language);

} // namespace orvek
