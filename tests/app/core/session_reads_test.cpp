// After sign-in the store, the member's role and rights are those of the session a
// screen or service was handed: a store id read back from the keystore changed under
// a till when another store signed in, and a held order of one store surfaced in the
// other's. The keystore keeps them for a restart only. This reads the client's sources
// and names every read of them from the keystore outside the code that signs in and
// restores the session.
#include "source_scan.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// The keystore itself, the store change that sign-in runs, and the restore at start-up.
const QStringList &mayReadTheKeptSession()
{
    static const QStringList files{
        QStringLiteral("src/app/core/storages/secure_storage.h"),
        QStringLiteral("src/app/core/storages/secure_storage.cpp"),
        QStringLiteral("src/app/core/storages/store_records.cpp"),
        QStringLiteral("src/app/people/services/signed_in_session.cpp"),
    };
    return files;
}

QStringList keptSessionReads(const QString &file, const QString &code)
{
    static const QRegularExpression read(QStringLiteral("\\b(getStoreId|getPermissions|getRoleId|getMemberId|getUserId)\\s*\\("));
    if (mayReadTheKeptSession().contains(file))
        return {};
    QStringList found;
    auto match = read.globalMatch(code);
    while (match.hasNext()) {
        const auto at = match.next();
        const auto line = code.left(at.capturedStart()).count(u'\n') + 1;
        found << QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(at.captured(1));
    }
    return found;
}

TEST(SessionReads, OnlySignInAndRestoreReadTheSessionFromTheKeystore)
{
    int files = 0;
    const QStringList found = foundInSources(&keptSessionReads, {"src/app"}, files);
    EXPECT_GT(files, 100) << "the sources were not found";
    EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
}

TEST(SessionReads, TheReaderFindsKeystoreReadsInCodeOnly)
{
    const struct
    {
        const char *file;
        const char *code;
        bool found;
    } cases[] = {
        {"src/app/sales/x.cpp", "auto id = SecureStorage::getStoreId();", true},
        {"src/app/sales/x.cpp", "const auto rights = co_await SecureStorage::getPermissions ();", true},
        {"src/app/sales/x.cpp", "auto role = co_await SecureStorage::getRoleId();", true},
        {"src/app/sales/x.cpp", "auto user = SecureStorage::getUserId();", true},
        {"src/app/sales/x.cpp", "// SecureStorage::getStoreId() is gone\nconst QString id = session.storeId();", false},
        {"src/app/sales/x.cpp", "log(\"getRoleId()\");", false},
        {"src/app/sales/x.cpp", "auto member = sessionMemberId(client);", false},
        {"src/app/people/services/signed_in_session.cpp", "auto id = SecureStorage::getStoreId();", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(!keptSessionReads(QString::fromUtf8(c.file), codeOnly(QString::fromUtf8(c.code))).isEmpty(), c.found);
    }
}

} // namespace
} // namespace orvek::test
