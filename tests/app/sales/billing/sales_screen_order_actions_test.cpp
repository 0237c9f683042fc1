// The order header's actions against the local backend: the held-orders sheet
// (list, search, pick), removing the order in each mode, and the busy rule that
// makes a second press wait for nothing.
#include "sales_screen_fixture.h"

#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "platform/async/next_emission.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

// Tests know a sale by its order number, while picking takes a row id. So the usual order of calls
// is holdSale for the number, loadSheet to read the list, then rowIdOfNumber to turn the one into
// the other.
class SalesScreenActions : public SalesScreenFixture
{
protected:
    // Rings up the lines and holds them: one held row, an empty screen.
    QString holdSale(QList<ProductModel> lines)
    {
        // The auto-save that loading sets off has to finish before the explicit hold, or two saves
        // of one order would overlap.
        billing->loadOrderItems(std::move(lines));
        settle();
        // Read before the hold: afterwards the screen is on another order, so two sales held in a
        // row give two different numbers.
        const QString number = billing->context()->orderNumber();
        awaitTask(billing->held()->holdOrder());
        settle();
        return number;
    }

    // Looks only at the rows the list shows now, so the sheet must be loaded and its search
    // cleared; otherwise the id comes back empty.
    QString rowIdOfNumber(const QString &number)
    {
        for (const auto &row : billing->held()->list()->rows()) {
            if (row.toMap().value("orderNumber").toString() == number)
                return row.toMap().value("id").toString();
        }
        return {};
    }

    void loadSheet()
    {
        awaitTask(billing->held()->listHeldOrders());
    }
};

TEST_F(SalesScreenActions, HeldOrdersSheetListsSearchesAndPicks)
{
    enter(1, {});
    const QString teaNumber = holdSale({tea(2)});
    const QString cakeNumber = holdSale({cake(1)});
    // The numbers must differ, since the search and the pick below each single out a row by its
    // number.
    ASSERT_NE(teaNumber, cakeNumber);

    // Made before the load begins, or the change to "loading" would be missed and only the end
    // counted.
    QSignalSpy changes(billing->held()->list(), &HeldOrderList::isLoadingChanged);
    loadSheet();
    EXPECT_GE(changes.count(), 2) << "loading is announced when it starts and when it ends";
    EXPECT_FALSE(billing->held()->list()->isLoading());
    ASSERT_EQ(billing->held()->list()->rows().size(), 2);
    const QVariantMap first = billing->held()->list()->rows().first().toMap();
    EXPECT_TRUE(first.value("createdAt").toDateTime().isValid());
    EXPECT_GT(first.value("grandTotalCents").toLongLong(), 0);

    // The search trims and ignores case, and filters only what is loaded.
    billing->held()->list()->setSearchText("  " + cakeNumber.toUpper() + " ");
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(billing->held()->list()->rows().isEmpty());
    for (const auto &row : billing->held()->list()->rows())
        EXPECT_TRUE(row.toMap().value("orderNumber").toString().contains(cakeNumber, Qt::CaseInsensitive));
    billing->held()->list()->setSearchText("no such order");
    EXPECT_TRUE(billing->held()->list()->rows().isEmpty());
    // Clears the search again because rowIdOfNumber reads the filtered rows: under "no such order"
    // it would find no row to pick.
    billing->held()->list()->setSearchText({});

    // startPickHeldOrder returns before the pick is done, so its end is known by this signal, and
    // the spy has to be listening first.
    QSignalSpy picked(billing->held(), &HeldOrderFlow::heldOrderPicked);
    billing->held()->startPickHeldOrder(rowIdOfNumber(teaNumber));
    ASSERT_TRUE(picked.wait(20000));
    EXPECT_TRUE(picked.first().first().toBool());
    settle();
    EXPECT_EQ(lineNames(), QStringList{"Tea"});
    EXPECT_EQ(billing->context()->orderNumber(), teaNumber);
    EXPECT_EQ(heldRows().size(), 2u) << "the picked order keeps its row";
    EXPECT_EQ(billing->context()->currentHeldOrderId(), rowIdOfNumber(teaNumber));
    EXPECT_FALSE(billing->actions()->isOrderActionRunning());
}

// With no customer "cust-1" to read, the id itself is stored as the name. That entry also answers
// the next request for the same id, so the change is announced a single time.
TEST_F(SalesScreenActions, ACustomerWhoseNameCannotBeFoundIsShownByItsIdOnce)
{
    QSignalSpy names(billing->customer(), &OrderCustomer::customerNamesChanged);
    billing->customer()->fetchName("cust-1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return billing->customer()->customerNames().contains("cust-1"); }, 5000));
    EXPECT_EQ(billing->customer()->customerNames().value("cust-1").toString(), "cust-1");
    // Each call runs to its end: a repeated read would have announced itself by then.
    awaitTask(billing->customer()->fetchName("cust-1"));
    // An empty id ends without adding an entry or announcing anything.
    awaitTask(billing->customer()->fetchName({}));
    EXPECT_EQ(names.count(), 1);
}

TEST_F(SalesScreenActions, PressesDuringARunningActionAreIgnored)
{
    enter(1, {});
    const QString number = holdSale({tea(1)});
    loadSheet();
    const QString id = rowIdOfNumber(number);
    ASSERT_FALSE(id.isEmpty());
    // "Yes" is ready in advance, so a removal that slipped past the busy rule would really empty
    // the screen and be noticed.
    answerDialogs(true);

    // Slow answers for held orders keep the first pick running while a second pick, a removal and
    // a hold are pressed.
    backend.setResponseDelay(std::chrono::milliseconds(400), "/rest/v1/held_bills");
    QSignalSpy picked(billing->held(), &HeldOrderFlow::heldOrderPicked);
    billing->held()->startPickHeldOrder(id);
    EXPECT_TRUE(billing->actions()->isOrderActionRunning());
    billing->held()->startPickHeldOrder(id);
    billing->actions()->startRemoveBill();
    billing->held()->startHoldOrder();
    ASSERT_TRUE(picked.wait(20000));
    // The delay stays set for this path until changed, so it is lifted before the remaining saves
    // and the second removal.
    backend.setResponseDelay(std::chrono::milliseconds(0), "/rest/v1/held_bills");
    settle();

    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(dialogsAsked, 0) << "the removal never asked";
    EXPECT_EQ(lineNames(), QStringList{"Tea"}) << "nothing was held or removed meanwhile";
    EXPECT_FALSE(billing->actions()->isOrderActionRunning());

    billing->actions()->startRemoveBill(); // free again
    // Both conditions are needed: a flag that is down could also mean the press was ignored, while
    // the counted question shows that the removal ran.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogsAsked == 1 && !billing->actions()->isOrderActionRunning(); }, 20000));
}

// The busy flag belongs to the order header's part: each move is announced once,
// a press while an action runs starts nothing, and a failed action frees it.
TEST_F(SalesScreenActions, TheBusyFlagAnnouncesEachMoveOnce)
{
    OrderActions *actions = billing->actions();
    QSignalSpy busy(actions, &OrderActions::isOrderActionRunningChanged);
    // The object serves as a gate: an action waits for its objectNameChanged signal, so the test
    // decides when the action ends.
    QObject gate;
    int started = 0;
    const auto untilGateOpens = [&]() -> QCoro::Task<> {
        // Counted before the first suspension, so the number is already right when runOrderAction
        // returns.
        ++started;
        auto opened = nextEmission(&gate, &QObject::objectNameChanged);
        co_await opened;
    };
    actions->runOrderAction(untilGateOpens);
    EXPECT_TRUE(actions->isOrderActionRunning());
    actions->runOrderAction(untilGateOpens);
    EXPECT_EQ(started, 1) << "the second press started nothing";
    EXPECT_EQ(busy.count(), 1);

    // Emits the signal because the name really changes, from empty to "open".
    gate.setObjectName("open");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !actions->isOrderActionRunning(); }, 20000));
    EXPECT_EQ(busy.count(), 2);

    actions->runOrderAction([]() -> QCoro::Task<> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
        // exception then travels inside the task instead of leaving the call itself.
        throw std::runtime_error("the backend refused");
        co_return;
    });
    // Waits for the count, as the flag is down before the action as well. Two changes come from
    // the gated action and two from the failed one, which makes 4.
    ASSERT_TRUE(QTest::qWaitFor([&] { return busy.count() >= 4; }, 20000));
    EXPECT_FALSE(actions->isOrderActionRunning());
    EXPECT_EQ(busy.count(), 4) << "up and down again";
}

TEST_F(SalesScreenActions, RemovingAStandardOrderDropsItsRowAndNumber)
{
    enter(1, {});
    billing->loadOrderItems({tea(1), cake(1)});
    settle();
    // Nothing was held by hand here: the row comes from the auto-save.
    ASSERT_EQ(heldRows().size(), 1u);
    const QString number = billing->context()->orderNumber();

    answerDialogs(false);
    awaitTask(billing->actions()->removeBill());
    EXPECT_EQ(billing->lines()->items().size(), 2) << "\"No\" keeps the order";

    answerDialogs(true);
    awaitTask(billing->actions()->removeBill());
    settle();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(heldRows().empty());
    // The screen is ready for the next sale at once, under a new number and not the removed one.
    EXPECT_FALSE(billing->context()->orderNumber().isEmpty());
    EXPECT_NE(billing->context()->orderNumber(), number);
    // The copy kept in secure storage under "standard" has to go together with the backend row.
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder("standard")).has_value());
}

TEST_F(SalesScreenActions, RemovingWithKitchenTicketsKeepsWhatTheKitchenHas)
{
    enter(1, {});
    billing->till()->setKOTEnable(true);
    answerDialogs(true);

    // One line the kitchen already has and one it has not: the first removal must treat them
    // differently.
    ProductModel sent = tea(1).copyWith({.kotSendStatus = QStringLiteral("sent")});
    ProductModel waiting = cake(1).copyWith({.kotSendStatus = QStringLiteral("notSent")});
    billing->loadOrderItems({sent, waiting});
    settle();
    awaitTask(billing->actions()->removeBill());
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1) << "lines not sent go, the sent one stays";
    EXPECT_EQ(billing->lines()->items()[0].kotSendStatusText(), "cancelled");
    // The cake (80) is gone and the tea (30) is cancelled, and a cancelled line adds nothing to
    // the total.
    EXPECT_DOUBLE_EQ(billing->amounts()->grandTotal().toDouble(), 0.0);
    ASSERT_EQ(heldRows().size(), 1u) << "kept for the cancellation ticket";

    awaitTask(billing->actions()->removeBill());
    EXPECT_EQ(billing->lines()->items().size(), 1) << "a cancellation not yet sent blocks the removal";
    // The fixture clears the message history in its set-up, so this message comes from this test.
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("send_kot_before_remove")));
}

TEST_F(SalesScreenActions, RemovingATableOrderFreesTheTableAndReturnsToStandard)
{
    QVariant releasedTable;
    // Stands in for the real release and records the table it is given, so the test can tell which
    // one was freed.
    billing->checkout()->setTableRelease([&](QVariant table) -> QCoro::Task<> {
        releasedTable = table;
        co_return;
    });
    enter(2, {{"mode", "restaurant"}, {"table", QVariantMap{{"id", "t9"}, {"label", "T9"}}}}, true);
    billing->loadOrderItems({tea(1)});
    settle();
    ASSERT_EQ(heldRows().size(), 1u);

    answerDialogs(true);
    awaitTask(billing->actions()->removeBill());
    settle();
    // The table handed over is the one the route arguments brought in, not just any value.
    EXPECT_EQ(releasedTable.toMap().value("id").toString(), "t9");
    EXPECT_TRUE(heldRows().empty());
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    // Leaving the table also ends restaurant mode: the next sale starts as a standard one with no
    // floor name.
    EXPECT_EQ(billing->context()->billingMode(), BillingController::BillingMode::standard);
    EXPECT_TRUE(billing->context()->floorName().isEmpty());
}

} // namespace
