// Every translation key the screens and controllers name exists in all four
// tables: a key missing from a table shows as the raw key (upper-cased on a
// button) in that language.
#include "core/translations/app_translations.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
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
