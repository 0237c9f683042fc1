// The cash drawers screen and the purge screen against a real local backend:
// the search over the fetched drawers, a refused delete said as the backend
// says it, and a purge's answer turned into its message.
#include "core/translations/app_translations.h"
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

TEST_F(CashDrawersAndPurge, PurgeSaysWhatHappened)
{
    Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return true; });
    const std::string sequence =
        http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}).json()["sequence_id"];
    seedCashBill(backend, member.storeId, nullptr, {cashPaid(1.0)}, "sale", "2020-01-01T00:00:00.000+00:00");
    seedCashBill(backend, member.storeId, sequence, {cashPaid(2.0)}, "sale", "2020-01-02T00:00:00.000+00:00");

    DeleteTransactionsController purge(*client);
    purge.setMode(static_cast<int>(DeleteMode::all));
    EXPECT_TRUE(awaitTask(purge.purgeTransactions()));
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM bills").front()["n"], 1) << "the open sequence's bill stays";
    EXPECT_FALSE(purge.isLoading());

    EXPECT_FALSE(awaitTask(purge.confirmAndPurge())) << "nothing left to delete";
    EXPECT_TRUE(Messenger::instance().history().contains(trKey(QStringLiteral("no_transactions_deleted"))));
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
    EXPECT_TRUE(Messenger::instance().history().join('\n').contains(QStringLiteral("store.transactions.delete")))
        << Messenger::instance().history().join('\n').toStdString();
}

} // namespace
