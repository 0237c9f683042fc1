// The client is arranged by domain (src/app/domains.txt), and a domain builds only on the
// domains below it. This reads every include of src/app and names each one that reaches up
// or sideways into a domain listed later.
#include "source_root.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

struct DomainOrder
{
    QStringList names;              // lowest first
    QHash<QString, int> rankOfEntry; // an entry of src/app (folder or file) -> its domain's rank
    QStringList allowed;             // "file include": upward includes still to be undone
    QStringList problems;
};

DomainOrder readDomainOrder(const QString &path)
{
    DomainOrder order;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        order.problems << QStringLiteral("cannot read ") + path;
        return order;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype colon = line.indexOf(u':');
        const QString name = line.left(colon).trimmed();
        const QStringList entries = line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts);
        if (colon <= 0 || entries.isEmpty()) {
            order.problems << QStringLiteral("domains.txt:%1: expected \"domain: folder ...\"").arg(lineNumber);
            continue;
        }
        if (name == u"allow") {
            if (entries.size() != 2)
                order.problems << QStringLiteral("domains.txt:%1: expected \"allow: file include\"").arg(lineNumber);
            order.allowed << entries.join(u' ');
            continue;
        }
        for (const QString &entry : entries) {
            if (order.rankOfEntry.contains(entry))
                order.problems << QStringLiteral("domains.txt:%1: %2 is already in a domain").arg(lineNumber).arg(entry);
            order.rankOfEntry.insert(entry, int(order.names.size()));
        }
        order.names << name;
    }
    return order;
}

// The file an include names, as the compiler finds it: beside the including file first,
// then under src/ and then under src/app/ (the library's include path). Answers the path
// relative to src/app, or nothing for a file outside it (Qt, the libraries under src/).
QString appFileIncluded(const QDir &src, const QDir &app, const QString &includingFile, const QString &included)
{
    const QFileInfo beside(QFileInfo(includingFile).dir(), included);
    if (beside.exists())
        return app.relativeFilePath(beside.absoluteFilePath());
    if (QFileInfo::exists(src.filePath(included)))
        return app.relativeFilePath(src.filePath(included));
    if (QFileInfo::exists(app.filePath(included)))
        return included;
    return {};
}

TEST(DomainDependencies, IncludesReachOnlyDomainsBelow)
{
    const QDir src(QString::fromUtf8(kSourceRoot) + QStringLiteral("/src"));
    const QDir app(src.filePath(QStringLiteral("app")));
    const DomainOrder order = readDomainOrder(app.filePath(QStringLiteral("domains.txt")));
    ASSERT_TRUE(order.problems.isEmpty()) << order.problems.join(u'\n').toStdString();
    ASSERT_GE(order.names.size(), 2);

    QStringList unplaced;
    for (const QString &entry : app.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
        if (!order.rankOfEntry.contains(entry))
            unplaced << entry;
    }
    for (auto it = order.rankOfEntry.cbegin(); it != order.rankOfEntry.cend(); ++it) {
        if (!QFileInfo::exists(app.filePath(it.key())))
            unplaced << it.key() + QStringLiteral(" (named in domains.txt, not in src/app)");
    }
    EXPECT_TRUE(unplaced.isEmpty()) << "entries of src/app in no domain:\n"
                                    << unplaced.join(u'\n').toStdString();

    const auto rankOf = [&order](const QString &relativePath) {
        return order.rankOfEntry.value(relativePath.section(u'/', 0, 0), -1);
    };
    // #include "..." and Q_MOC_INCLUDE("..."): moc includes the second into the generated source.
    static const QRegularExpression includeLine(
        QStringLiteral(R"re(^\s*(?:#\s*include\s*"([^"]+)"|Q_MOC_INCLUDE\s*\(\s*"([^"]+)"\s*\)))re"),
        QRegularExpression::MultilineOption);
    QStringList upward;
    QSet<QString> allowanceUsed;
    int crossDomain = 0;
    QDirIterator it(app.path(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(source.readAll());
        const QString from = app.relativeFilePath(path);
        const int fromRank = rankOf(from);
        for (auto match = includeLine.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            const QString included = found.captured(1).isEmpty() ? found.captured(2) : found.captured(1);
            const QString target = appFileIncluded(src, app, path, included);
            if (target.isEmpty() || target.startsWith(QStringLiteral("..")))
                continue;
            const int toRank = rankOf(target);
            if (toRank == fromRank || fromRank < 0 || toRank < 0)
                continue;
            ++crossDomain;
            if (toRank > fromRank && order.allowed.contains(from + u' ' + included)) {
                allowanceUsed << from + u' ' + included;
            } else if (toRank > fromRank) {
                const int line = int(text.left(found.capturedStart()).count(u'\n')) + 1;
                upward << QStringLiteral("%1:%2 includes %3 (%4 on %5)")
                              .arg(from)
                              .arg(line)
                              .arg(included, order.names[fromRank], order.names[toRank]);
            }
        }
    }
    // The reader sees the domains build on each other; a reader that found nothing would pass.
    EXPECT_GT(crossDomain, 0);
    QStringList stale;
    for (const QString &allowance : order.allowed) {
        if (!allowanceUsed.contains(allowance))
            stale << allowance;
    }
    EXPECT_TRUE(stale.isEmpty()) << "allowances in src/app/domains.txt that no include needs any more:\n"
                                 << stale.join(u'\n').toStdString();
    EXPECT_TRUE(upward.isEmpty()) << upward.size() << " includes reach a domain listed later in src/app/domains.txt:\n"
                                  << upward.join(u'\n').toStdString();
}

} // namespace
} // namespace orvek::test
