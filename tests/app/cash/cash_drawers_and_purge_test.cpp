// The cash drawers screen and the purge screen against a real local backend:
// the search over the fetched drawers, a refused delete said as the backend
// says it, and a purge's answer turned into its message.
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "cash/screens/cash_drawers/controllers/cash_drawers_controller.h"
#include "sales/screens/delete_transactions/controllers/delete_transactions_controller.h"
#include "support/cash_seed.h"
#include "support/granted_member.h"
#include "support/signed_in_member.h"
#include "support/test_http.h"

#include <QTest>

using namespace orvek;
using namespace orvek::test;

namespace {

class CashDrawersAndPurge : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        setUpStoreForCash(backend, member.storeId);
        http = backend.clientFor(member);
    }

    // A store of its own, the till signed in to it.
    void openAnotherStore(const std::string &name)
    {
        member = backend.createStoreWithMember(name);
        setUpStoreForCash(backend, member.storeId);
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        awaitTask(SecureStorage::saveMemberId(QString::fromStdString(member.memberId)));
        openMemberSession(*client, member, true);
        http = backend.clientFor(member);
    }

    void TearDown() override
    {
        Messenger::instance().setDialogAnswerer({});
        ControllerRegistry::instance().clear();
        SignedInMemberFixture::TearDown();
    }

    QStringList shownNames(CashDrawersController &controller)
    {
        QStringList names;
        for (const auto &drawer : controller.drawers()->drawers())
            names << drawer.name.value_or(QString());
        return names;
    }

    std::unique_ptr<TestHttp> http;
};

TEST_F(CashDrawersAndPurge, SearchNarrowsTheFetchedDrawersBothWays)
{
    backend.sql("UPDATE cash_drawers SET name = 'Front' WHERE store_id = ?", {member.storeId});
    for (const char *name : {"Back", "Bar"})
        backend.sql("INSERT INTO cash_drawers (id, store_id, name, is_active, created_at) VALUES (?, ?, ?, 0, ?)",
                    {backend::schema::newUuid(), member.storeId, name, "2030-01-01T00:00:00.000+00:00"});

    CashDrawersController drawers(*client);
    awaitTask(drawers.fetchDrawers());
    EXPECT_EQ(drawers.drawers()->count(), 3);
    struct Case
    {
        const char *text;
        QStringList shown;
    };
    const Case cases[] = {{"ba", {"Back", "Bar"}}, {"bar", {"Bar"}}, {"ba", {"Back", "Bar"}}, {"FRONT ", {"Front"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        drawers.setSearch(QString::fromLatin1(c.text));
        EXPECT_EQ(shownNames(drawers), c.shown);
    }
    drawers.setSearch(QStringLiteral("  "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !drawers.isLoading() && drawers.drawers()->count() == 3; }));
}

TEST_F(CashDrawersAndPurge, ADrawerInUseIsNotDeletedAndTheCashierIsTold)
{
    http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}); // opens in the drawer
    CashDrawersController drawers(*client);
    awaitTask(drawers.fetchDrawers());
    ASSERT_EQ(drawers.drawers()->count(), 1);
    const QString id = drawers.drawers()->drawers().first().id.value_or(QString());

    EXPECT_FALSE(awaitTask(drawers.deleteDrawer(id)));
    EXPECT_EQ(drawers.drawers()->count(), 1);
    EXPECT_TRUE(Messenger::instance().history().join('\n').contains(QStringLiteral("open cash sequence")))
        << Messenger::instance().history().join('\n').toStdString();
    EXPECT_TRUE(reports.empty()) << "a refusal is no fault";
}

// Before asking, the purge counts what would go: nothing to go is said on the screen
// with its reason and asks nothing; otherwise the question names how many bills go,
// of which dates, and what the open cash sequence keeps, and the message after it
// how many went.
TEST_F(CashDrawersAndPurge, PurgeSaysWhatGoesWhatStaysAndHowManyWent)
{
    const auto count = [](int n) { return QString::number(n); };
    const auto line = [](const char *key, const QString &value, const char *name = "count") {
        return trParams(QString::fromLatin1(key), {{QString::fromLatin1(name), value}});
    };
    const QDateTime cutOff(QDateTime::currentDateTimeUtc().date().addMonths(-6), QTime(0, 0), Qt::UTC);
    struct Case
    {
        const char *name;
        int closedBills; // of 2020, outside any open sequence
        int openBills;   // of 2020, in the open sequence
        DeleteMode mode;
        QString outcome;  // on the screen, when nothing can go
        QString question; // lines the question holds, when something can
        QString purged;   // the message after the purge
        int left;         // bills in the backend afterwards
    };
    const Case cases[] = {
        {"nothing to purge", 0, 0, DeleteMode::all,
         trKey(QStringLiteral("purge_nothing_in_range")) + "\n" + trKey(QStringLiteral("purge_all_line")), {}, {}, 0},
        {"all in the open sequence", 0, 2, DeleteMode::all,
         line("purge_nothing_open_sequence", count(2)) + "\n" + trKey(QStringLiteral("purge_all_line")), {}, {}, 2},
        {"some kept, and why", 3, 1, DeleteMode::all, {},
         line("purge_count_line", count(3)) + "\n" + trKey(QStringLiteral("purge_all_line")) + "\n"
             + line("purge_kept_line", count(1)),
         line("purge_deleted", count(3)) + "\n" + line("purge_kept_line", count(1)), 1},
        {"n purged, up to the cut-off of the months kept", 2, 0, DeleteMode::keepMonths, {},
         line("purge_count_line", count(2)) + "\n" + line("purge_before_line", formatStoreDate(cutOff), "date"),
         line("purge_deleted", count(2)), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openAnotherStore(c.name);
        // The cut-off's day is the same on the store's calendar and in the text.
        backend.sql("UPDATE store_settings SET time_zone = 'UTC' WHERE store_id = ?", {member.storeId});
        const std::string sequence =
            http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}).json()["sequence_id"];
        for (int i = 0; i < c.closedBills; ++i)
            seedCashBill(backend, member.storeId, nullptr, {cashPaid(1.0)}, "sale", "2020-01-01T00:00:00.000+00:00");
        for (int i = 0; i < c.openBills; ++i)
            seedCashBill(backend, member.storeId, sequence, {cashPaid(2.0)}, "sale", "2020-01-02T00:00:00.000+00:00");
        QStringList asked;
        Messenger::instance().setDialogAnswerer([&](const QString &, const QString &message) {
            asked.append(message);
            return true;
        });
        Messenger::instance().clearHistory();

        DeleteTransactionsController purge(*client);
        purge.setMode(static_cast<int>(c.mode));
        const bool closed = awaitTask(purge.confirmAndPurge());
        EXPECT_FALSE(purge.isLoading());
        EXPECT_EQ(closed, !c.purged.isEmpty());
        EXPECT_EQ(purge.outcome(), c.outcome);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(asked.isEmpty()) << "nothing to go asks nothing";
        } else {
            ASSERT_EQ(asked.size(), 1);
            EXPECT_TRUE(asked.first().contains(c.question)) << asked.first().toStdString();
            EXPECT_TRUE(Messenger::instance().history().contains(c.purged))
                << Messenger::instance().history().join(" | ").toStdString();
        }
        EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM bills WHERE store_id = ?", {member.storeId}).front()["n"], c.left);
        // Another choice, and what was said of the last one goes.
        purge.changeMonths(1);
        EXPECT_TRUE(purge.outcome().isEmpty());
    }
}

TEST_F(CashDrawersAndPurge, ACashierIsRefusedAndToldSo)
{
    Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return true; });
    seedCashBill(backend, member.storeId, nullptr, {cashPaid(1.0)}, "sale", "2020-01-01T00:00:00.000+00:00");
    signInGranted(backend, *client, member, {"pos.sale"});

    DeleteTransactionsController purge(*client);
    purge.setMode(static_cast<int>(DeleteMode::all));
    EXPECT_FALSE(awaitTask(purge.confirmAndPurge()));
    EXPECT_FALSE(purge.isLoading());
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM bills").front()["n"], 1);
    // The right is named as the role editor names it.
    EXPECT_TRUE(Messenger::instance().history().join('\n').contains(QStringLiteral("\"Store transactions: delete\"")))
        << Messenger::instance().history().join('\n').toStdString();
}

} // namespace
