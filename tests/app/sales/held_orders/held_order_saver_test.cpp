// The auto-save of the open order against a slowed local backend: one save at a
// time, one more save for any number of changes during a save, and no row that
// outlives or changes hands with the order it was made for.
#include "held_orders_fixture.h"

#include "sales/controllers/held_order_saver.h"

using namespace orvek;
using namespace orvek::test;
using namespace std::chrono_literals;

namespace {

class HeldOrderSaverTest : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        saver = std::make_unique<HeldOrderSaver>(
            &services, HeldOrderSaver::Hooks{
                           .savesAllowed = [this] { return allowed; },
                           .payload = [this] { ++payloadsBuilt; return Json{{"order_number", orderNumber}, {"items", Json::array()}}; },
                           .modeName = [] { return QStringLiteral("standard"); },
                           .keepsDeviceCopy = [] { return true; }});
    }

    void slowDown() { backend.setResponseDelay(300ms, QStringLiteral("/rest/v1/held_bills")); }
    // The first save has taken the order as it was: from here on a change is one
    // that happens during that save, whose answer the slowed backend holds back.
    void waitUntilTheFirstSaveTookTheOrder()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return payloadsBuilt == 1; }, 20000));
    }
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !saver->isAutoSaving() && !saver->isSaving(); }, 20000));
    }

    bool allowed = true;
    int payloadsBuilt = 0;
    std::string orderNumber = "1";
    std::unique_ptr<HeldOrderSaver> saver;
};

struct SingleFlightCase
{
    const char *name;
    int changesAtOnce;       // triggers before the first save gets an answer
    int changesDuringSave;   // triggers once the first save is on the wire
    int expectedSaves;
};

TEST_F(HeldOrderSaverTest, OneSaveAtATimeAndOneMoreForChangesDuringIt)
{
    const SingleFlightCase cases[] = {
        {"one change", 1, 0, 1},
        {"a burst of five changes in one event: one save of their end state", 5, 0, 1},
        {"a change during a save", 1, 1, 2},
        {"four changes during a save", 1, 4, 2},
    };
    slowDown();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.sql("DELETE FROM held_bills");
        awaitTask(saver->forgetCurrentOrder()); // a new order: no row yet
        payloadsBuilt = 0;
        orderNumber = "first";
        for (int i = 0; i < c.changesAtOnce; ++i)
            saver->triggerAutoSave();
        if (c.changesDuringSave > 0) {
            waitUntilTheFirstSaveTookTheOrder();
            orderNumber = "latest";
            for (int i = 0; i < c.changesDuringSave; ++i)
                saver->triggerAutoSave();
        }
        waitIdle();
        EXPECT_EQ(payloadsBuilt, c.expectedSaves);
        const auto rows = heldRows();
        ASSERT_EQ(rows.size(), 1u) << "one order, one row";
        EXPECT_EQ(saver->currentHeldOrderId().toStdString(), rows[0]["id"].get<std::string>());
        const auto data = Json::parse(rows[0]["data"].get<std::string>());
        EXPECT_EQ(data["order_number"], c.changesDuringSave > 0 ? "latest" : "first");
    }
}

TEST_F(HeldOrderSaverTest, NoSaveAndNoPendingWhileSavesAreNotAllowed)
{
    allowed = false;
    saver->triggerAutoSave();
    EXPECT_FALSE(saver->isAutoSaving());
    EXPECT_FALSE(saver->autoSavePending());
    awaitTask(saver->saveCurrentOrderToHeld());
    EXPECT_EQ(payloadsBuilt, 0);
    EXPECT_TRUE(heldRows().empty());
}

TEST_F(HeldOrderSaverTest, DirectSaveBesideAnAutoSaveMakesOneRow)
{
    slowDown();
    saver->triggerAutoSave();
    orderNumber = "after kitchen ticket";
    awaitTask(saver->saveCurrentOrderToHeld()); // the kitchen ticket's save
    waitIdle();
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Json::parse(rows[0]["data"].get<std::string>())["order_number"], "after kitchen ticket");
}

TEST_F(HeldOrderSaverTest, OrderPaidDuringASaveKeepsNoRowAndNoDeviceCopy)
{
    awaitTask(SecureStorage::saveHeldOrder(Json{{"id", "restored-1"}, {"data", {{"items", Json::array()}}}},
                                           QStringLiteral("standard")));
    slowDown();
    saver->triggerAutoSave();
    waitUntilTheFirstSaveTookTheOrder();
    awaitTask(saver->forgetCurrentOrder()); // the checkout saved the bill
    waitIdle();
    EXPECT_TRUE(saver->currentHeldOrderId().isEmpty());
    EXPECT_TRUE(heldRows().empty()) << "a paid order must not stay held";
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value())
        << "a paid order must not come back from the device";
}

// A table's entry asks for its new order's row while another save is on the wire,
// and the table is left (its order cleared) before that save ends: the entry's
// save, whose turn comes after the leaving, writes nothing.
TEST_F(HeldOrderSaverTest, ASaveAskedForAnOrderClearedBeforeItsTurnWritesNothing)
{
    slowDown();
    saver->triggerAutoSave();
    waitUntilTheFirstSaveTookTheOrder();
    auto entrySave = saver->saveUnlessReplaced();
    awaitTask(saver->forgetCurrentOrder()); // the table is left
    awaitTask(std::move(entrySave));
    waitIdle();
    EXPECT_TRUE(heldRows().empty()) << "an order written after its table was left keeps the table occupied";
    EXPECT_EQ(payloadsBuilt, 1);
}

TEST_F(HeldOrderSaverTest, RestoreDuringASaveKeepsTheRestoredOrdersRow)
{
    slowDown();
    saver->triggerAutoSave();
    waitUntilTheFirstSaveTookTheOrder();
    saver->adoptHeldOrder(QStringLiteral("restored-row"));
    waitIdle();
    EXPECT_EQ(saver->currentHeldOrderId(), QStringLiteral("restored-row"));
    EXPECT_TRUE(heldRows().empty()) << "the replaced order's late row is released";
}

TEST_F(HeldOrderSaverTest, AChangeWaitingBehindAHoldIsNotSavedIntoTheNextOrder)
{
    struct Case
    {
        const char *name;
        bool nextOrderChanges; // the order that follows the held one changes while the hold ends
        int expectedSaves;
    };
    const Case cases[] = {{"only the held order had changed", false, 0}, {"the next order changed too", true, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.sql("DELETE FROM held_bills");
        payloadsBuilt = 0;
        awaitTask(saver->acquire()); // a hold writes the order's row
        saver->triggerAutoSave();    // a change of the order being held
        QCoreApplication::processEvents(); // its save starts and waits behind the hold
        ASSERT_EQ(payloadsBuilt, 0);
        saver->adoptHeldOrder({}); // the hold ends: the screen shows a new, empty order
        if (c.nextOrderChanges) {
            orderNumber = "next";
            saver->triggerAutoSave();
        }
        saver->release();
        waitIdle();
        EXPECT_EQ(payloadsBuilt, c.expectedSaves);
        EXPECT_EQ(heldRows().size(), static_cast<size_t>(c.expectedSaves));
    }
}

TEST_F(HeldOrderSaverTest, ACreatedRowClearsTheDeviceCopyAndLaterSavesUpdateIt)
{
    awaitTask(SecureStorage::saveHeldOrder(Json{{"id", "x"}}, QStringLiteral("standard")));
    saver->triggerAutoSave();
    waitIdle();
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
    orderNumber = "2";
    saver->triggerAutoSave();
    waitIdle();
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Json::parse(rows[0]["data"].get<std::string>())["order_number"], "2");
}

} // namespace
