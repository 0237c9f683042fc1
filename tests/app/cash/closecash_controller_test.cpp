// The cash close controller against a real local backend: the declaration kept
// as it is typed (for its own sequence only), past sequences read-only, the X
// report, and the close with its Z report on a real TCP printer.
#include "printers/services/printer_service.h"
#include "cash/screens/closecash/controllers/closecash_controller.h"
#include "cash/screens/closecash/controllers/declaration_writer.h"
#include "cash/screens/closecash/models/close_summary_figures.h"
#include "support/cash_seed.h"
#include "support/printer_simulator.h"
#include "support/signed_in_member.h"
#include "support/test_http.h"

#include <QTest>

using namespace orvek;
using namespace orvek::test;

namespace {

// Each test gets a store set up for cash, a member signed in to it and a second way to the backend
// over plain HTTP. Tests use the latter to change things without the controller knowing.
class ClosecashControllerTest : public SignedInMemberFixture
{
protected:
    // The base comes first because it provides the backend and the member that the next lines use.
    // Dialogs are answered with yes, so a flow that asks before going on does not wait for a user.
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        setUpStoreForCash(backend, member.storeId);
        http = backend.clientFor(member);
        Messenger::instance().setDialogAnswerer([](const QString &, const QString &) { return true; });
    }

    // The messenger and the printer service are singletons that outlive the test, so the answerer
    // and the port are put back; otherwise the next test would inherit them.
    void TearDown() override
    {
        Messenger::instance().setDialogAnswerer({});
        PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
        SignedInMemberFixture::TearDown();
    }

    // The open sequence's id, as the backend names it (opening it when none is).
    std::string openSequence()
    {
        return http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}})
            .json()["sequence_id"]
            .get<std::string>();
    }

    // The load is awaited, so tests get a screen that already has its sheet. The locale is fixed
    // to en_US because the texts typed below are in that format. Giving up the returned pointer
    // stands for leaving the screen.
    std::unique_ptr<ClosecashController> openScreen()
    {
        auto controller = std::make_unique<ClosecashController>(*client, ClosecashController::Options{"en_US"});
        awaitTask(controller->load());
        return controller;
    }

    // Typed amounts are saved in the background by a writer shared between screens. Wait here
    // before opening a second screen or reading the storage, or the test races the write. A failed
    // ASSERT ends only this helper and not the test that called it.
    static void waitForSaves()
    {
        ASSERT_TRUE(QTest::qWaitFor([] { return DeclarationWriter::instance().isIdle(); }));
    }

    // A missing row gives a text of its own, so a check for an empty field cannot pass merely
    // because the field is not there.
    static QString typed(ClosecashController &controller, const char *key)
    {
        const CashDeclaration &declaration = controller.declarations()->declaration();
        const int row = declaration.indexOf(QString::fromLatin1(key));
        return row < 0 ? QStringLiteral("<no field>") : declaration.rows()[row].text;
    }

    // The saved printer holds only a host, so the simulator's port has to go through the service;
    // TearDown puts the usual one back. The simulator belongs to the test and must live as long as
    // something may print.
    void usePrinter(PrinterSimulator &printer)
    {
        ASSERT_TRUE(printer.start());
        PrinterService::instance().setNetworkPort(printer.port());
        awaitTask(SecureStorage::savePrinter(SavedPrinter{printer.host(), QStringLiteral("Counter"),
                                                          PrinterConnectionType::NETWORK, std::nullopt, std::nullopt,
                                                          std::nullopt}));
    }

    // Closes the sequence as another till would, with nothing declared. A screen that is already
    // open is not told and goes on holding the sequence as its latest.
    HttpResult closeElsewhere(const std::string &sequenceId)
    {
        return http->post("/rest/v1/rpc/rpc_cash_close_v2",
                          {{"p_sequence_id", sequenceId}, {"p_declared_methods", Json::array()}, {"p_is_blind", false},
                           {"p_notes", ""}, {"p_counts", Json::array()}, {"p_closing_terminal", nullptr}});
    }

    std::unique_ptr<TestHttp> http;
};

TEST_F(ClosecashControllerTest, TypedAmountsSurviveLeavingAndCountInCents)
{
    const std::string sequence = openSequence();
    seedCashBill(backend, member.storeId, sequence, {cashPaid(10.10)});
    seedCashBill(backend, member.storeId, sequence, {cashPaid(20.20)});

    auto screen = openScreen();
    ASSERT_EQ(screen->declarations()->rowCount(), 1) << "a new store declares its cash only";
    EXPECT_TRUE(screen->latestSelected());
    EXPECT_TRUE(screen->hasSales());
    struct Case
    {
        const char *text;
        const char *status;
        qint64 differenceCents;
    };
    // The bills give 1010 + 2020 = 3030 cents, and each text replaces the one before it.
    // "3,030.00" is 303000 cents with its group separator read, so the excess is 299970.
    const Case cases[] = {{"30.30", "Match", 0}, {"30.29", "Short", -1}, {"30.31", "Excess", 1},
                          {"3,030.00", "Excess", 299970}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        screen->setDeclaration(QString::fromLatin1(kCashMethod), QString::fromLatin1(c.text));
        EXPECT_EQ(screen->declarations()->status(), QString::fromLatin1(c.status));
        EXPECT_EQ(screen->declarations()->differenceCents(), c.differenceCents);
    }
    // Neither a text from the table nor the way an amount is formatted: finding "30.3" again
    // proves that the last typing was kept as it was.
    screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("30.3"));
    waitForSaves();
    screen.reset(); // leaving the screen

    auto again = openScreen();
    EXPECT_EQ(typed(*again, kCashMethod), QStringLiteral("30.3"));
    EXPECT_EQ(again->declarations()->status(), QStringLiteral("Match"));
}

TEST_F(ClosecashControllerTest, ADeclarationOfASequenceClosedElsewhereIsNotRestored)
{
    const std::string first = openSequence();
    seedCashBill(backend, member.storeId, first, {cashPaid(5.0)});
    {
        // The screen goes at the end of this block, after its save is done. The declaration is
        // then in the storage before the sequence is closed, and no controller is left to clear
        // it.
        auto screen = openScreen();
        screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("5.00"));
        waitForSaves();
    }
    ASSERT_EQ(closeElsewhere(first).status, 200);

    auto next = openScreen();
    EXPECT_NE(next->latestOpenSheet()->sequenceId.value_or(QString()).toStdString(), first);
    EXPECT_EQ(typed(*next, kCashMethod), QString());
}

TEST_F(ClosecashControllerTest, APastSequenceIsReadOnlyAndTheLatestComesBackAsTyped)
{
    const std::string first = openSequence();
    seedCashBill(backend, member.storeId, first, {cashPaid(10.0)});
    // Declared 9.5 against a bill of 10.0, so the field of the past sequence can show that it
    // takes the declared amount and not the expected one.
    Json close{{"p_sequence_id", first},
               {"p_declared_methods", Json::array({{{"method_id", kCashMethod}, {"code", "cash"}, {"declared_amount", 9.5}}})},
               {"p_is_blind", false}, {"p_notes", ""}, {"p_counts", Json::array()}, {"p_closing_terminal", nullptr}};
    ASSERT_EQ(http->post("/rest/v1/rpc/rpc_cash_close_v2", close).status, 200);
    const std::string second = openSequence();
    seedCashBill(backend, member.storeId, second, {cashPaid(3.0)});

    auto screen = openScreen();
    ASSERT_EQ(screen->cashSequences().size(), 2);
    // Differs from the 3.00 expected and from the first sequence's 9.5, so a field filled from the
    // wrong source would show.
    screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("2.75"));
    waitForSaves();

    awaitTask(screen->setSelectedSequence(QString::fromStdString(first)));
    EXPECT_TRUE(screen->isReadOnly());
    EXPECT_FALSE(screen->latestSelected());
    EXPECT_EQ(typed(*screen, kCashMethod), QStringLiteral("9.50")) << "what the close recorded";
    // On a past sequence the typing is dropped without an error, and the recorded amount stays.
    screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("1.00"));
    EXPECT_EQ(typed(*screen, kCashMethod), QStringLiteral("9.50"));

    // Coming back has to bring the typed text, so neither the visit to the past sequence nor the
    // refused "1.00" may have overwritten what was kept for this one.
    awaitTask(screen->setSelectedSequence(QString::fromStdString(second)));
    EXPECT_FALSE(screen->isReadOnly());
    EXPECT_EQ(typed(*screen, kCashMethod), QStringLiteral("2.75"));
}

TEST_F(ClosecashControllerTest, XReportIsRecordedAndPrinted)
{
    PrinterSimulator printer;
    usePrinter(printer);
    const std::string sequence = openSequence();
    seedCashBill(backend, member.storeId, sequence, {cashPaid(4.0)});

    auto screen = openScreen();
    awaitTask(screen->printReport());
    // The job arrives over the network, so its text is looked at only once it is complete; ASSERT
    // stops the test before it reads a job that never came.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_TRUE(printer.lastJob().contains("X REPORT"));
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM cash_x_reports").front()["n"], 1);
    EXPECT_FALSE(screen->isPrintingX());
}

TEST_F(ClosecashControllerTest, CloseZReportThenTheNextSequenceWithEmptyFields)
{
    PrinterSimulator printer;
    usePrinter(printer);
    const std::string sequence = openSequence();
    seedCashBill(backend, member.storeId, sequence, {cashPaid(5.0)});

    auto screen = openScreen();
    screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("5.00"));
    awaitTask(screen->closeAndReport());
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    EXPECT_TRUE(printer.lastJob().contains("Z REPORT"));

    const Json closed = backend.sql("SELECT declared_cash, over_short FROM cash_sequences WHERE id = ?", {sequence}).front();
    EXPECT_EQ(closed["declared_cash"], 5.0);
    EXPECT_EQ(closed["over_short"], 0.0);
    // The controller has moved on by itself: after the close it holds the sequence the backend
    // opened next, and has it selected.
    EXPECT_EQ(screen->latestOpenSheet()->sequenceNo, 2);
    EXPECT_EQ(screen->selectedSequenceId(), screen->latestSequenceId());
    EXPECT_TRUE(screen->latestSelected());
    EXPECT_FALSE(screen->isClosing());
    EXPECT_EQ(typed(*screen, kCashMethod), QString());
    waitForSaves();
    // An empty field alone would not show that the kept declaration is gone. The storage is asked
    // after the writer is idle, since a write still on its way could change the answer.
    EXPECT_FALSE(awaitTask(SecureStorage::getClosecashDeclaration(QString::fromStdString(member.storeId))).has_value());
}

TEST_F(ClosecashControllerTest, AClosedSequenceRefusedAgainShowsWhy)
{
    const std::string sequence = openSequence();
    seedCashBill(backend, member.storeId, sequence, {cashPaid(5.0)});
    // Opened before the close elsewhere, so the screen still takes the sequence for an open one
    // and the refusal has to come from the backend.
    auto screen = openScreen();
    ASSERT_EQ(closeElsewhere(sequence).status, 200);

    EXPECT_FALSE(awaitTask(screen->submitCloseCash(QString::fromStdString(sequence))));
    EXPECT_FALSE(screen->isClosing());
    EXPECT_TRUE(Messenger::instance().history().join('\n').contains(QStringLiteral("already closed")))
        << Messenger::instance().history().join('\n').toStdString();
}

TEST_F(ClosecashControllerTest, NoPrinterStillClosesAndResets)
{
    const std::string sequence = openSequence();
    seedCashBill(backend, member.storeId, sequence, {cashPaid(5.0)});
    auto screen = openScreen();
    screen->setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("5"));
    // The result speaks of the close and not of the print: with no printer saved it is still true,
    // the message tells the cashier, and the next sequence is loaded.
    EXPECT_TRUE(awaitTask(screen->closeAndReport()));
    EXPECT_TRUE(Messenger::instance().history().contains(QStringLiteral("Printer not connected")));
    EXPECT_EQ(screen->latestOpenSheet()->sequenceNo, 2);
}

// What the close screen shows of a summary: whole cents, each read half-up from the
// decimal the backend wrote (2.675 is 2.68, where a double is below it), the "total"
// line apart from the methods, and a dash only for a figure the summary lacks.
TEST(CloseSummaryFigures, GiveTheScreenWholeCents)
{
    // Each line lacks something different: refunds have a count but no amount, taxes are missing,
    // and "upi" has neither a name nor sales. The TOTAL line does not add up to the others on
    // purpose, so a total summed from the methods would be noticed.
    const LatestOpenSheetModel sheet = LatestOpenSheetModel::fromJson(Json{
        {"totals", {{"sales", {{"count", 3}, {"amount", 2.675}}}, {"refunds", {{"count", 1}, {"amount", nullptr}}}}},
        {"by_method", Json::array({{{"method", "Cash"}, {"sales_count", 2}, {"sales_amount", 1.005}, {"expected", 9.0}},
                                   {{"code", "upi"}, {"expected", 0.185}},
                                   {{"method", "TOTAL"}, {"sales_count", 3}, {"sales_amount", 1.19}},
                                   {{"method", "Card"}, {"sales_count", 1}, {"sales_amount", 1000000.01}}})}});
    const QVariantMap figures = closeSummaryFigures(sheet);
    const QVariantMap totals = figures.value("totals").toMap();
    EXPECT_EQ(totals.value("sales").toMap(), (QVariantMap{{"count", qint64(3)}, {"amountCents", qint64(268)}}));
    EXPECT_EQ(totals.value("refunds").toMap().value("count"), qint64(1));
    EXPECT_TRUE(totals.value("refunds").toMap().value("amountCents").isNull());
    EXPECT_TRUE(totals.value("taxes").isNull());

    const QVariantList methods = figures.value("methods").toList();
    ASSERT_EQ(methods.size(), 3);
    const struct
    {
        const char *name;
        qint64 count;
        qint64 amountCents;
    } expected[] = {{"Cash", 2, 101}, {"upi", 0, 19}, {"Card", 1, 100000001}};
    // The name falls back to the code, and the amount to the expected one when there are no sales:
    // "upi" shows 19 cents from 0.185, while Cash shows 101 from its sales of 1.005 and not its
    // expected 9.0. Whole maps are compared, so an extra key fails too.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(methods[i].toMap(), (QVariantMap{{"name", QString::fromLatin1(expected[i].name)},
                                                   {"count", expected[i].count},
                                                   {"amountCents", expected[i].amountCents}}));
    }
    // Taken from the TOTAL line, 1.19. A summary without any lines gives a total of zero and not a
    // null one.
    EXPECT_EQ(figures.value("total").toMap().value("amountCents"), qint64(119));
    EXPECT_EQ(closeSummaryFigures(LatestOpenSheetModel{}).value("total").toMap().value("amountCents"), qint64(0));
}

TEST_F(ClosecashControllerTest, TheSummaryComesInCentsFromTheBackend)
{
    const std::string sequence = openSequence();
    // One bill paid in two ways: it counts once in the sales but adds to two methods. Two bills
    // thus make 1010 + 500 + 2020 = 3530 cents, split into 3030 in cash and 500 by card.
    seedCashBill(backend, member.storeId, sequence, {cashPaid(10.10), cardPaid(5.0)});
    seedCashBill(backend, member.storeId, sequence, {cashPaid(20.20)});

    auto screen = openScreen();
    const QVariantMap summary = screen->summary();
    EXPECT_EQ(summary.value("totals").toMap().value("sales").toMap(),
              (QVariantMap{{"count", qint64(2)}, {"amountCents", qint64(3530)}}));
    // Looked up by name, so the order of the methods does not matter; a method that is missing
    // reads as 0 and fails the check.
    QHash<QString, qint64> byName;
    for (const QVariant &line : summary.value("methods").toList())
        byName.insert(line.toMap().value("name").toString(), line.toMap().value("amountCents").toLongLong());
    EXPECT_EQ(byName.value("Cash"), 3030);
    EXPECT_EQ(byName.value("Card"), 500);
    EXPECT_EQ(summary.value("total").toMap().value("amountCents"), qint64(3530));
}

} // namespace
