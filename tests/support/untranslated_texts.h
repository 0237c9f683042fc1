#pragma once

// Header-only: needs Qt Quick, which the suites that include it link.
#include "core/translations/app_translations.h"

#include <QHash>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace orvek::test {

// The texts a screen in `language` must not show: each key of the tables whose text
// in that language differs from the key (a key shown raw), and each English text whose
// translation differs from it (a text written into the screen, or looked up in English).
// A text the language writes the same way as English ("OK" in one table, a brand) is
// not a fault.
inline QHash<QString, QString> untranslatedTextsOf(const QString &language)
{
    const auto &tables = AppTranslations::instance().keys();
    const auto &english = tables.value(QStringLiteral("en"));
    const auto &translated = tables.value(language);
    QHash<QString, QString> faults;
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        const QString shown = translated.value(it.key());
        if (shown.isEmpty())
            continue;
        if (shown.trimmed() != it.key().trimmed())
            faults.insert(it.key().trimmed(), QStringLiteral("the raw key \"%1\"").arg(it.key()));
        if (shown.trimmed() != it.value().trimmed() && !it.value().trimmed().isEmpty())
            faults.insert(it.value().trimmed(),
                          QStringLiteral("the English text of \"%1\" (\"%2\")").arg(it.key(), shown));
    }
    // The ten digits are keys too: a lone ASCII digit is a figure, not a raw key.
    for (char digit = '0'; digit <= '9'; ++digit)
        faults.remove(QString(QLatin1Char(digit)));
    return faults;
}

// Every text drawn under `root` (labels, the labels inside controls, placeholders)
// that is one of `faults`, as "text: why (item)".
inline QStringList untranslatedTextsShown(const QQuickItem *root, const QHash<QString, QString> &faults)
{
    QStringList found;
    if (!root || !root->isVisible() || root->opacity() == 0)
        return found;
    if (root->inherits("QQuickText")) {
        const QString text = root->property("text").toString().trimmed();
        if (const auto fault = faults.constFind(text); fault != faults.cend())
            found.append(QStringLiteral("%1: %2 (%3 \"%4\" in %5)")
                             .arg(text, *fault, QString::fromLatin1(root->metaObject()->className()),
                                  root->objectName(),
                                  root->parentItem() ? QString::fromLatin1(root->parentItem()->metaObject()->className())
                                                     : QString()));
    }
    for (const QQuickItem *child : root->childItems())
        found.append(untranslatedTextsShown(child, faults));
    return found;
}

// Whether a text is drawn under `root`.
inline bool showsText(const QQuickItem *root, const QString &text)
{
    return !untranslatedTextsShown(root, {{text, text}}).isEmpty();
}

// The screens in one language while it lives, with the texts they must not show in
// it; the language before comes back when it goes.
struct ScreensInLanguage
{
    explicit ScreensInLanguage(const QString &language)
        : before(AppTranslations::instance().language()), faults(untranslatedTextsOf(language))
    {
        AppTranslations::instance().setLanguage(language);
    }
    ~ScreensInLanguage() { AppTranslations::instance().setLanguage(before); }
    ScreensInLanguage(const ScreensInLanguage &) = delete;
    ScreensInLanguage &operator=(const ScreensInLanguage &) = delete;

    const QString before;
    const QHash<QString, QString> faults;
};

} // namespace orvek::test
