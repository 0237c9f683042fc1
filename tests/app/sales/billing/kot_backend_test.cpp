// Kitchen order tickets end to end: the order on the sales screen, the local
// backend rendering the ticket per kitchen printer, a network printer (the
// simulator) and the on-screen printer receiving them.
#include "app/printers/printer/printer_test_rig.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/exceptions/app_exceptions_service.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/member_session.h"
#include "support/printer_simulator.h"
#include "support/test_backend.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace kot_backend_test {

// A line of two pieces at 10, printed on the kitchen printer of that number.
ProductModel line(const char *name, const char *lineId, int printer, const char *status = "notSent")
{
    // The nested braces give a list holding one object, [{"printer_no": 1}] for printer 1. The
    // line id is passed separately from the name, so a test can load the same product again under
    // another id.
    return ProductModel::fromJson(Json{{"id", name}, {"name", name}, {"price", 10}, {"quantity", 2},
                                       {"line_id", lineId}, {"kot_send_status", status},
                                       {"product_printer_numbers", Json::array({{{"printer_no", printer}}})}});
}

// A line of a product no kitchen printer is mapped to.
ProductModel unmappedLine(const char *name, const char *lineId)
{
    // Leaves product_printer_numbers out altogether, which is what makes the line unmapped.
    return ProductModel::fromJson(Json{{"id", name}, {"name", name}, {"price", 10}, {"quantity", 1},
                                       {"line_id", lineId}, {"kot_send_status", "notSent"}});
}

// Joins a test backend, a signed-in store member, a simulated network printer and a real
// BillingController, all made anew for each test. No printer is saved here; a test that wants
// tickets to arrive calls savePrinters() or saves its own list.
class KitchenTickets : public PrinterTestRig
{
protected:
    void SetUp() override
    {
        PrinterTestRig::SetUp();
        // The member has to exist first, because the session, the store id and the user id below
        // are all taken from it.
        member = backend.createStoreWithMember("Corner Cafe");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
        awaitTask(SecureStorage::saveStoreId(QString::fromStdString(member.storeId)));
        awaitTask(SecureStorage::saveUserId(QString::fromStdString(member.userId)));
        openMemberSession(*client, member, true);
        // Swaps the exception collector for one that does nothing, so reports made during a test
        // go nowhere. TearDown clears it again, since the setting is static and would outlast the
        // test.
        AppExceptionsService::setCollector([](Json) -> QCoro::Task<> { co_return; });
        // The simulator's port is read on the next line, after the start. A fatal failure in SetUp
        // also keeps the test body from running without a printer.
        ASSERT_TRUE(kitchen.start());
        useNetworkPrinterPort(kitchen.port());
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        billing = std::make_unique<BillingController>(std::move(options));
        // With this switch off nothing can be sent, whatever the lines say;
        // EachPropertyAnnouncesItselfOnlyWhenItMoves turns it off and on to show that.
        billing->till()->setKOTEnable(true);
    }
    void TearDown() override
    {
        // The controller goes first, while the collector and the base rig it may still use are in
        // place.
        billing.reset();
        AppExceptionsService::setCollector({});
        PrinterTestRig::TearDown();
    }

    // Printer 1 is the kitchen's network printer; the default printer is on screen.
    void savePrinters()
    {
        // A printer's number is its place in this list counted from 1. Lines for number 2 or 3
        // find no entry here and go to the default printer saved next.
        awaitTask(SecureStorage::savePrintersList({networkPrinter(kitchen.host(), "Kitchen")}));
        awaitTask(SecureStorage::savePrinter(screenPrinter(QStringLiteral("bar_1"))));
    }

    QString statusOf(int i) const { return billing->lines()->items().at(i).kotSendStatusText(); }
    // An empty string stands for no preview yet, so a contains() check on it simply fails instead
    // of reading an empty optional.
    QString screenTicket() { return awaitTask(SecureStorage::getScreenPreview(QStringLiteral("bar_1"))).value_or(""); }
    Json heldData()
    {
        // The data column arrives as text holding JSON, hence the second parse. Without a held row
        // the answer is null, on which contains() is false.
        const auto rows = backend.sql("SELECT data FROM held_bills");
        return rows.empty() ? Json() : Json::parse(rows.front()["data"].get<std::string>());
    }
    // Waits up to 20 seconds for the order's saves to finish, both the automatic and the explicit
    // kind. Call it before heldData(), since saving goes on after the action that caused it. The
    // ASSERT leaves only this helper: the test goes on after the failure is recorded.
    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(waitUntil([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }

    // Members are destroyed in reverse, so the controller, declared last, goes before the printer
    // and the backend it talks to. The client is a plain pointer to the shared instance and is not
    // owned here.
    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    BackendClient *client = nullptr;
    PrinterSimulator kitchen;
    std::unique_ptr<BillingController> billing;
};

TEST_F(KitchenTickets, EachPrinterGetsItsLinesAndTheLinesBecomeSent)
{
    savePrinters();
    // Tea to printer 1 (the kitchen), cake to printer 3 (not saved: the default printer).
    billing->loadOrderItems({line("Tea", "l-tea", 1), line("Cake", "l-cake", 3)});
    billing->edits()->updateKOTNote(QStringLiteral("rush order"));
    ASSERT_TRUE(billing->kitchen()->canSendKOT());

    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    settle();

    // The simulator receives on its own time, so the job is awaited before its bytes are read.
    ASSERT_TRUE(kitchen.waitForCompletedJobs(1));
    const QByteArray ticket = kitchen.lastJob();
    EXPECT_TRUE(ticket.contains("KOT"));
    EXPECT_TRUE(ticket.contains("Tea"));
    EXPECT_TRUE(ticket.contains("rush order"));
    // Each ticket is checked for the other's line as well: a ticket with the whole order sent to
    // both printers would pass the positive checks alone.
    EXPECT_FALSE(ticket.contains("Cake"));
    EXPECT_TRUE(screenTicket().contains("Cake"));
    EXPECT_FALSE(screenTicket().contains("Tea"));

    EXPECT_EQ(statusOf(0), "sent");
    EXPECT_EQ(statusOf(1), "sent");
    EXPECT_FALSE(billing->kitchen()->canSendKOT());
    EXPECT_FALSE(billing->kitchen()->isKOTPrinting());
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("kot_printed_successfully")));
    // One send makes one log row, although two printers took part.
    EXPECT_EQ(backend.sql("SELECT id FROM kot_logs").size(), 1u);
    const Json held = heldData();
    EXPECT_TRUE(held.contains("kot_sent_at"));
    // The new status must reach the stored order too, or the line would come back as due when the
    // order is restored.
    EXPECT_EQ(held["items"][0]["kot_send_status"], "sent");
}

TEST_F(KitchenTickets, TheTicketTimeOutlivesLaterSaves)
{
    savePrinters();
    billing->loadOrderItems({line("Tea", "l-tea", 1)});
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    settle();
    ASSERT_TRUE(kitchen.waitForCompletedJobs(1));
    // A missing key gives null here, and the next check stops the test then, so the comparison at
    // the end is against a real time.
    const Json sentAt = heldData()["kot_sent_at"];
    ASSERT_TRUE(sentAt.is_string());

    // Two more changes, each saved on its own: the ticket's time stays.
    billing->edits()->updateKOTNote(QStringLiteral("less ice"));
    // Waiting after each change keeps the two from merging into one save.
    settle();
    // Proves that the later save reached the backend. Without it, an unchanged time could simply
    // mean that nothing had been written.
    ASSERT_EQ(heldData()["note"], "less ice");
    billing->edits()->removeItemAt(0); // sent, so it stays, cancelled, for the next ticket
    settle();
    const Json held = heldData();
    ASSERT_EQ(held["items"][0]["kot_send_status"], "cancelled");
    EXPECT_EQ(held["kot_sent_at"], sentAt);
}

TEST_F(KitchenTickets, ACancellationIsPrintedAndThenLeavesTheOrder)
{
    savePrinters();
    billing->loadOrderItems({line("Tea", "l-tea", 1), line("Cake", "l-cake", 1)});
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    settle();
    ASSERT_TRUE(kitchen.waitForCompletedJobs(1));

    // The kitchen already has the tea, so removing it only marks it cancelled. It keeps index 0
    // and makes the order due again until the cancellation is printed.
    billing->edits()->removeItemAt(0);
    EXPECT_EQ(statusOf(0), "cancelled");
    ASSERT_TRUE(billing->kitchen()->canSendKOT());
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    settle();

    // The count runs from the simulator's start, so 2 means the first ticket plus this one.
    ASSERT_TRUE(kitchen.waitForCompletedJobs(2));
    EXPECT_TRUE(kitchen.lastJob().contains("CANCEL Tea"));
    EXPECT_FALSE(kitchen.lastJob().contains("Cake")) << "the cake was on the first ticket";
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].nameText(), "Cake");
    // Only the cake is left, two pieces at 10, so the cancelled tea no longer counts towards the
    // total.
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 20.0);
}

TEST_F(KitchenTickets, WithoutAnyPrinterTheLinesStayDue)
{
    // savePrinters() is left out on purpose: with no printer to take it, the ticket must leave the
    // line due and the printing flag lowered, so that the cashier can try again.
    billing->loadOrderItems({line("Tea", "l-tea", 1)});
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("printer_not_connected")));
    EXPECT_EQ(statusOf(0), "notSent");
    EXPECT_TRUE(billing->kitchen()->canSendKOT());
    EXPECT_FALSE(billing->kitchen()->isKOTPrinting());
}

TEST_F(KitchenTickets, ARefusingPrinterKeepsItsLinesDueAndTheOthersAreSent)
{
    // Stopped after SetUp has set the port, so the saved printer still points at an address where
    // nobody answers any more.
    kitchen.stop(); // the kitchen printer is switched off
    savePrinters();
    // The cake's printer 2 is not in the list, so it goes to the screen printer and succeeds while
    // the tea fails. Status is therefore kept per line, and one failure is enough to withhold the
    // success toast.
    billing->loadOrderItems({line("Tea", "l-tea", 1), line("Cake", "l-cake", 2)});
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    settle();
    EXPECT_EQ(statusOf(0), "notSent") << "the kitchen never got the tea";
    EXPECT_EQ(statusOf(1), "sent");
    EXPECT_FALSE(Messenger::instance().history().contains(trKey("kot_printed_successfully")));
    EXPECT_TRUE(billing->kitchen()->canSendKOT());
}

TEST_F(KitchenTickets, LinesNotForTheKitchenAreNeverDue)
{
    auto drink = line("Soda", "l-soda", 1, "sent");
    drink.sendToKitchen = false;
    // The status alone would make the line due; only sendToKitchen being false keeps it back. That
    // way the test cannot pass merely because the line was already sent.
    drink.kotSendStatus = QStringLiteral("notSent");
    billing->loadOrderItems({drink});
    EXPECT_FALSE(billing->kitchen()->canSendKOT());
    awaitTask(billing->kitchen()->sendKitchenOrderTicket());
    // Checks the press itself, not just the button's state: no connection is opened and no log row
    // is written.
    EXPECT_EQ(kitchen.connectionCount(), 0);
    EXPECT_TRUE(backend.sql("SELECT id FROM kot_logs").empty());
}

// The kitchen button follows two properties: each announces itself once when it
// moves, and not when a change leaves it as it was.
// Where a line goes to printer 1 for want of a kitchen printer of its own.
struct UnmappedCase
{
    const char *name;
    QList<SavedPrinter> printers;
    ProductModel order;
    // Whether the note naming the item and the printer must appear.
    bool said;
};

TEST_F(KitchenTickets, ALineWithoutAKitchenPrinterSaysWhereTheMappingIsMade)
{
    // First in the list, so it is printer 1, the one that takes unmapped lines; the grill behind
    // it is printer 2. With the counter alone there is no other printer to map to, so the third
    // case expects no note.
    const SavedPrinter counter = networkPrinter(kitchen.host(), "Counter");
    const SavedPrinter grill = screenPrinter(QStringLiteral("grill_1"));
    const UnmappedCase cases[] = {
        {"unmapped_beside_a_kitchen_printer", {counter, grill}, unmappedLine("Soup", "l-soup-1"), true},
        {"mapped_to_the_kitchen_printer", {counter, grill}, line("Kebab", "l-kebab", 2), false},
        {"unmapped_with_one_printer_only", {counter}, unmappedLine("Soup", "l-soup-2"), false},
    };
    for (const UnmappedCase &c : cases) {
        SCOPED_TRACE(c.name);
        awaitTask(SecureStorage::savePrintersList(c.printers));
        billing->loadOrderItems({c.order});
        // Drops the toasts of the previous case, or its note would be counted again here.
        Messenger::instance().clearHistory();
        awaitTask(billing->kitchen()->sendKitchenOrderTicket());
        settle();
        EXPECT_FALSE(billing->kitchen()->canSendKOT()) << "sent all the same";
        const QString note = trParams(QStringLiteral("kot_items_to_default_printer"),
                                      {{QStringLiteral("items"), QStringLiteral("Soup")},
                                       {QStringLiteral("printer"), QStringLiteral("Counter")}});
        // The plain "printed" toast is not repeated within a second, so only the note is counted.
        const QStringList notes = Messenger::instance().history().filter(trKey("kot_printed_successfully") + ": ");
        // Comparing the whole list demands exactly one note with this text, or none at all.
        EXPECT_EQ(notes, c.said ? QStringList{trKey("kot_printed_successfully") + ": " + note} : QStringList{});
    }
}

TEST_F(KitchenTickets, EachPropertyAnnouncesItselfOnlyWhenItMoves)
{
    savePrinters();
    // Spelled with its namespace because the fixture class has the same name and would be found
    // first.
    orvek::KitchenTickets *tickets = billing->kitchen();
    QSignalSpy canSend(tickets, &orvek::KitchenTickets::canSendKOTChanged);
    QSignalSpy printing(tickets, &orvek::KitchenTickets::isKOTPrintingChanged);
    struct Step
    {
        const char *name;
        std::function<void()> act;
        int canSend, printing; // signals each step sends
    };
    // Each step starts from the state the one before left. A second line leaves canSend true, so
    // nothing is announced; the switch flips it each way. Sending moves it once, from true to
    // false, while the printing flag goes up and down again for two signals. The last press finds
    // nothing due and moves neither.
    const std::vector<Step> steps = {
        {"a line for the kitchen", [&] { billing->loadOrderItems({line("Tea", "l-tea", 1)}); }, 1, 0},
        {"a second one", [&] { billing->loadOrderItems({line("Tea", "l-tea", 1), line("Cake", "l-cake", 1)}); }, 0, 0},
        {"the switch off", [&] { billing->till()->setKOTEnable(false); }, 1, 0},
        {"the switch on", [&] { billing->till()->setKOTEnable(true); }, 1, 0},
        {"the ticket sent", [&] { awaitTask(tickets->sendKitchenOrderTicket()); settle(); }, 1, 2},
        {"a press with nothing due", [&] { awaitTask(tickets->sendKitchenOrderTicket()); }, 0, 0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        canSend.clear();
        printing.clear();
        step.act();
        EXPECT_EQ(canSend.count(), step.canSend);
        EXPECT_EQ(printing.count(), step.printing);
    }
    // Both lines belong to printer 1 and share one ticket, so a single job is awaited.
    EXPECT_TRUE(kitchen.waitForCompletedJobs(1));
}

} // namespace kot_backend_test
