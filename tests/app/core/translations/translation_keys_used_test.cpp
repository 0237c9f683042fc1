// Every translation key the screens and controllers name exists in all four
// tables: a key missing from a table shows as the raw key (upper-cased on a
// button) in that language.
#include "core/translations/app_translations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The source folder of the client, beside the assets folder the build names.
QString clientSources()
{
    return QDir(QStringLiteral(ORVEK_ASSETS_DIR)).absoluteFilePath(QStringLiteral("../src/app"));
}

struct Use
{
    QString key;
    QString where;
};

// A literal key handed to a lookup: qsTr in QML; in C++ the lookups that take a key
// (trKey, translated, trParams, tr) and the account screens' showToast of a bare key.
QList<Use> literalKeys()
{
    static const QRegularExpression qml(QStringLiteral(R"re(\bqsTr\(\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression cpp(QStringLiteral(
        R"re(\b(?:trKey|translated|trParams|tr)\(\s*(?:QStringLiteral\(|QString::fromUtf8\(|QString::fromLatin1\(|u)?"((?:[^"\\]|\\.)*)"|\bshowToast\(\s*"((?:[^"\\]|\\.)*)")re"));
    QList<Use> uses;
    QDirIterator files(clientSources(), {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("/core/translations/")))
            continue; // the lookup's own comments name an example key
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        const QRegularExpression &pattern = path.endsWith(QLatin1String(".qml")) ? qml : cpp;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (auto match = pattern.globalMatch(lines[i]); match.hasNext();) {
                const auto found = match.next();
                const QString key = found.captured(1).isNull() ? found.captured(2) : found.captured(1);
                uses.append({key, QDir(clientSources()).relativeFilePath(path) + u':' + QString::number(i + 1)});
            }
        }
    }
    return uses;
}

// Keys that reach qsTr through a property: a view that shows qsTr(row.label) or
// qsTr(modelData) is handed its keys as literals elsewhere in the same file
// ("label: \"join_date\"", a "model: [...]" of keys). Only key-shaped literals
// (lower case, digits, underscores) count: a model of faces such as "⌫" is not one.
QList<Use> keysHandedToTranslatedProperties()
{
    static const QRegularExpression translatedRead(QStringLiteral(R"re(\bqsTr\(\s*(?:[A-Za-z_]\w*\.)*([A-Za-z_]\w*)\s*\))re"));
    static const QRegularExpression keyShaped(QStringLiteral("^[a-z0-9_]+$"));
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QList<Use> uses;
    QDirIterator files(clientSources(), {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        QSet<QString> translatedProperties;
        for (const QString &line : lines)
            for (auto match = translatedRead.globalMatch(line); match.hasNext();)
                translatedProperties.insert(match.next().captured(1));
        translatedProperties.remove(QStringLiteral("text")); // qsTr(text): the control's own, not a key
        if (translatedProperties.isEmpty())
            continue;
        QStringList givers;
        for (const QString &property : std::as_const(translatedProperties))
            givers << (property == QLatin1String("modelData") ? QStringLiteral("model") : QRegularExpression::escape(property));
        const QRegularExpression given(QStringLiteral(R"re(\b(?:%1)\s*:\s*(\[[^\]]*\]|"(?:[^"\\]|\\.)*"))re").arg(givers.join(u'|')));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            for (auto match = given.globalMatch(lines[i]); match.hasNext();) {
                const QString value = match.next().captured(1);
                for (auto each = literal.globalMatch(value); each.hasNext();) {
                    const QString key = each.next().captured(1);
                    if (keyShaped.match(key).hasMatch())
                        uses.append({key, QDir(clientSources()).relativeFilePath(path) + u':' + QString::number(i + 1)});
                }
            }
        }
    }
    return uses;
}

TEST(TranslationKeysUsed, KeysHandedToATranslatedPropertyAreInEveryTable)
{
    const QList<Use> uses = keysHandedToTranslatedProperties();
    ASSERT_FALSE(uses.isEmpty()) << "no key handed to a translated property was found under "
                                 << clientSources().toStdString();
    const auto &tables = AppTranslations::instance().keys();
    for (const QString &language : AppTranslations::languages()) {
        const auto &table = tables[language];
        for (const Use &use : uses)
            EXPECT_TRUE(table.contains(use.key))
                << language.toStdString() << " has no \"" << use.key.toStdString() << "\" (" << use.where.toStdString() << ")";
    }
}

TEST(TranslationKeysUsed, EveryLiteralKeyIsInEveryTable)
{
    const QList<Use> uses = literalKeys();
    ASSERT_GT(uses.size(), 200) << "the sources were not found under " << clientSources().toStdString();
    const auto &tables = AppTranslations::instance().keys();
    for (const QString &language : AppTranslations::languages()) {
        ASSERT_TRUE(tables.contains(language)) << language.toStdString();
        const auto &table = tables[language];
        for (const Use &use : uses)
            EXPECT_TRUE(table.contains(use.key))
                << language.toStdString() << " has no \"" << use.key.toStdString() << "\" (" << use.where.toStdString() << ")";
    }
}

} // namespace
