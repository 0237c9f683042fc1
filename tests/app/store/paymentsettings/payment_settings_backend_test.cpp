// Payment method settings against a real local backend: the order a drag leaves,
// changes the backend refuses and their undoing, flag taps written in tap order,
// and rows written whole but for the "metadata" the screen never reads.
#include "core/messenger.h"
#include "store/screens/paymentsettings/controllers/store_payment_settings_controller.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"

#include <QTest>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Catalogue methods every store can choose from (the backend's seed).
const std::string cashId = "7d1c0a5e-0001-4c1a-9b1e-00000000c001";
const std::string cardId = "7d1c0a5e-0002-4c1a-9b1e-00000000c002";
const std::string upiId = "7d1c0a5e-0003-4c1a-9b1e-00000000c003";
const std::string walletId = "7d1c0a5e-0005-4c1a-9b1e-00000000c005";

// Sets up rows directly in the backend, drives the controller as the screen would, then compares
// two views of the result: shownIds for what the screen lists and storedOrder or storedRow for
// what was really written. A change that is refused must leave both as they were.
class PaymentSettingsAgainstBackend : public SignedInMemberFixture
{
protected:
    // Built anew on each call over the fixture's one client, so it works with whichever member
    // that client is signed in as.
    StorePaymentMethodServices service() const { return StorePaymentMethodServices(*client); }

    // The store offers these methods, in this order.
    void offer(const std::vector<std::string> &methodIds)
    {
        // Only the method and its place are given. The flags start at the table's defaults, which
        // the tests below rely on: enabled_for_sale is 1 and allow_declare is 0.
        Json rows = Json::array();
        for (std::size_t i = 0; i < methodIds.size(); ++i)
            rows.push_back({{"method_id", methodIds[i]}, {"display_order", i}});
        insert("store_payment_methods", rows);
    }

    // The stored methods by display order: (method id, display order).
    std::vector<std::pair<std::string, qint64>> storedOrder()
    {
        // The method id settles equal display orders, so the result is the same on each run.
        std::vector<std::pair<std::string, qint64>> order;
        for (const Json &row : backend.sql("SELECT method_id, display_order FROM store_payment_methods "
                                           "WHERE store_id = ? ORDER BY display_order, method_id",
                                           {member.storeId}))
            order.emplace_back(row["method_id"].get<std::string>(), row["display_order"].get<qint64>());
        return order;
    }

    // The row as stored, past the models: flags compare as 0 or 1 and metadata as its raw text. A
    // method the store does not offer gives a null Json.
    Json storedRow(const std::string &methodId)
    {
        const auto rows = backend.sql("SELECT * FROM store_payment_methods WHERE store_id = ? AND method_id = ?",
                                      {member.storeId, methodId});
        return rows.empty() ? Json() : rows.front();
    }

    static std::vector<std::string> shownIds(StorePaymentSettingsController &controller)
    {
        std::vector<std::string> ids;
        for (const auto &method : controller.storePaymentMethods()->methods())
            ids.push_back(method.methodIdText().toStdString());
        return ids;
    }

    // Signs the client in as a new member of the store whose role grants only `granted`.
    void signInWithRights(const std::vector<std::string> &granted)
    {
        // Only the session changes, the store stays the same. Call this before loadedController,
        // so that the list is both read and changed with the new member's rights.
        const auto other = backend.addMember(member, makeRole(backend, member.storeId, granted));
        awaitTask(client->auth().setSession(QString::fromStdString(other.refreshToken)));
    }

    // The fetch is awaited, so the list is already filled when a test gets the controller.
    std::unique_ptr<StorePaymentSettingsController> loadedController()
    {
        auto controller = std::make_unique<StorePaymentSettingsController>(service());
        awaitTask(controller->fetchPaymentMethods());
        return controller;
    }
};

TEST_F(PaymentSettingsAgainstBackend, ADragStoresTheNewOrderNumberedFromZero)
{
    struct Case
    {
        const char *what;
        int from, to; // as the drag list reports them: `to` counted before the removal
        std::vector<std::string> order;
    };
    // Dragging down, the target shifts by one once the row is taken out: from 1 to 3 lands at
    // index 2, and from 0 to 4 at index 3, the end. Dragging up needs no shift: from 2 to 1 lands
    // at 1.
    const Case cases[] = {
        {"first to the end", 0, 4, {cardId, upiId, walletId, cashId}},
        {"last to the top", 3, 0, {walletId, cashId, cardId, upiId}},
        {"one down", 1, 3, {cashId, upiId, cardId, walletId}},
        {"one up", 2, 1, {cashId, upiId, cardId, walletId}},
        {"onto itself", 2, 2, {cashId, cardId, upiId, walletId}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so the rows of the case before have to go first.
        backend.sql("DELETE FROM store_payment_methods WHERE store_id = ?", {member.storeId});
        offer({cashId, cardId, upiId, walletId});
        auto controller = loadedController();
        awaitTask(controller->reorderPaymentMethods(c.from, c.to));
        EXPECT_EQ(shownIds(*controller), c.order);
        const auto stored = storedOrder();
        // Stops here on a different count, since the loop indexes c.order by the stored rows.
        ASSERT_EQ(stored.size(), c.order.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i].first, c.order[i]);
            // The places must run 0, 1, 2, 3 without gaps, also for the rows the drag did not
            // touch.
            EXPECT_EQ(stored[i].second, static_cast<qint64>(i));
        }
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(PaymentSettingsAgainstBackend, AnOrderIsStoredWholeOrNotAtAll)
{
    offer({cashId, cardId});
    auto methods = awaitTask(service().fetchStorePaymentMethods()).value();
    ASSERT_EQ(methods.size(), 2);
    // Swaps the two valid rows. Stored on their own they would show as card 0, cash 1, so a partly
    // applied order would be seen below.
    methods[0].displayOrder = 1;
    methods[1].displayOrder = 0;
    // A row of another method the catalogue does not hold: its insert fails.
    StorePaymentMethodModel stray = methods[0];
    // A copy of a good row, so that the unknown method id is the one thing that can make the write
    // fail.
    stray.methodId = QStringLiteral("00000000-0000-4000-8000-000000000000");
    stray.displayOrder = 2;
    methods.append(stray);
    EXPECT_FALSE(awaitTask(service().updateStorePaymentMethodOrder(methods)));
    // The swap was sent along with the stray row and must be dropped with it: cash stays at 0 and
    // card at 1.
    const std::vector<std::pair<std::string, qint64>> unchanged = {{cashId, 0}, {cardId, 1}};
    EXPECT_EQ(storedOrder(), unchanged);
}

// A member who may only view the methods may still drag them (the order alone
// changes), but a flag change or a removal is refused and undone on screen.
TEST_F(PaymentSettingsAgainstBackend, RefusedChangesAreUndoneOnScreen)
{
    offer({cashId, cardId, upiId});
    signInWithRights({"store.payment_method.view"});
    auto controller = loadedController();

    // Card sits in the middle, so the check also proves that the undo puts it back in its old
    // place and not at the end.
    awaitTask(controller->removePaymentMethod(QString::fromStdString(cardId)));
    EXPECT_EQ(shownIds(*controller), (std::vector<std::string>{cashId, cardId, upiId}));
    EXPECT_FALSE(storedRow(cardId).is_null());

    // From here on the history holds only what the flag change and the drag say, which the last
    // checks search.
    Messenger::instance().clearHistory();
    controller->togglePaymentMethodSetting(QString::fromStdString(upiId), {.enabledForSale = false, .allowDeclare = true});
    // The new value shows at once, before the backend has answered.
    EXPECT_EQ(controller->flagsOf(QString::fromStdString(upiId)).value("enabled_for_sale"), QVariant(false));
    // The count reaches 0 only after the answer has been handled. Reading the flags sooner could
    // still find the values that are about to be undone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pendingFlagWrites(QString::fromStdString(upiId)) == 0; }));
    const QVariantMap flags = controller->flagsOf(QString::fromStdString(upiId));
    // Both flags of the one refused change go back to what the row holds: sale on, declare off.
    EXPECT_EQ(flags.value("enabled_for_sale"), QVariant(true));
    EXPECT_EQ(flags.value("allow_declare"), QVariant(false));
    EXPECT_EQ(storedRow(upiId)["enabled_for_sale"], 1);

    // Moves upi from the end to the top. Only display orders change, so the view right is enough
    // and the new order stays.
    awaitTask(controller->reorderPaymentMethods(2, 0));
    const std::vector<std::pair<std::string, qint64>> dragged = {{upiId, 0}, {cashId, 1}, {cardId, 2}};
    EXPECT_EQ(storedOrder(), dragged);

    // The refusals were the member's rights, shown as the backend words them: no fault to report.
    EXPECT_TRUE(reports.empty());
    const auto shown = Messenger::instance().history().join('\n').toStdString();
    EXPECT_NE(shown.find("\"Payment methods: edit\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Payment method saved"), std::string::npos) << "a refused write is not said to be saved";
}

TEST_F(PaymentSettingsAgainstBackend, QuickTapsAreWrittenInTapOrderAndTheLastStays)
{
    offer({cashId});
    auto controller = loadedController();
    const QString cash = QString::fromStdString(cashId);
    Messenger::instance().clearHistory();
    // Slow answers keep the first write open while the other taps arrive; without the delay the
    // queue might never hold three.
    backend.setResponseDelay(std::chrono::milliseconds(300), QStringLiteral("/rest/v1/store_payment_methods"));
    // Off, on, off: if a write overtook another, the row could end with the sale on. Ending on a
    // value other than the stored one also shows that the last tap is not lost.
    controller->togglePaymentMethodSetting(cash, {.enabledForSale = false});
    controller->togglePaymentMethodSetting(cash, {.enabledForSale = true});
    controller->togglePaymentMethodSetting(cash, {.enabledForSale = false});
    EXPECT_EQ(controller->pendingFlagWrites(cash), 3); // one sent, two waiting for it
    EXPECT_EQ(controller->flagsOf(cash).value("enabled_for_sale"), QVariant(false));
    // The writes go one after the other at 300 ms each, about a second in all, hence the generous
    // limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pendingFlagWrites(cash) == 0; }, 10000));
    backend.setResponseDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(storedRow(cashId)["enabled_for_sale"], 0);
    EXPECT_EQ(controller->flagsOf(cash).value("enabled_for_sale"), QVariant(false));
    // The writes of one Save are told once, when the last is stored.
    EXPECT_EQ(Messenger::instance().history(), QStringList{QStringLiteral("Payment method saved")});
}

TEST_F(PaymentSettingsAgainstBackend, WritesLeaveTheMetadataAlone)
{
    offer({cashId, cardId});
    // Written straight to the table, because the controller has no part in this column.
    backend.sql("UPDATE store_payment_methods SET metadata = ? WHERE method_id = ?", {R"({"terminal":"T1"})", cashId});
    auto controller = loadedController();
    controller->togglePaymentMethodSetting(QString::fromStdString(cashId), {.allowSplit = false});
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->pendingFlagWrites(QString::fromStdString(cashId)) == 0; }));
    // The flag change and the drag are separate writes, and the metadata has to survive both. With
    // two rows, from 0 to 2 puts cash at index 1.
    awaitTask(controller->reorderPaymentMethods(0, 2));
    const Json row = storedRow(cashId);
    EXPECT_EQ(row["allow_split"], 0);
    EXPECT_EQ(row["display_order"], 1);
    EXPECT_EQ(row["metadata"], R"({"terminal":"T1"})");
}

TEST_F(PaymentSettingsAgainstBackend, AddingTakesTheNextPlaceAndLeavesTheCatalogueRest)
{
    offer({cashId, cardId, upiId});
    auto controller = loadedController();
    awaitTask(controller->removePaymentMethod(QString::fromStdString(cardId))); // orders 0 and 2 left
    // Two methods are still offered, so these five are the rest of a catalogue of seven. The
    // removed card is among them again.
    EXPECT_EQ(controller->availableMethods()->count(), 5);
    awaitTask(controller->addPaymentMethod(QString::fromStdString(walletId)));
    EXPECT_EQ(shownIds(*controller), (std::vector<std::string>{cashId, upiId, walletId}));
    // Two methods were left, numbered 0 and 2, and the new one gets 2: the number of methods
    // listed, not one past the highest order.
    EXPECT_EQ(storedRow(walletId)["display_order"], 2);
    EXPECT_EQ(storedRow(walletId)["enabled_for_sale"], 1);
    EXPECT_EQ(storedRow(walletId)["allow_declare"], 0); // not sent: the table's default
    EXPECT_EQ(controller->availableMethods()->count(), 4);
    for (const auto &choice : controller->availableMethods()->choices())
        EXPECT_NE(choice.id->toStdString(), walletId);

    // Not in the catalogue: nothing is sent.
    awaitTask(controller->addPaymentMethod(QStringLiteral("00000000-0000-4000-8000-000000000000")));
    // Still cash, upi and wallet.
    EXPECT_EQ(storedOrder().size(), 3u);
}

TEST_F(PaymentSettingsAgainstBackend, AMethodOutsideTheActiveCatalogueIsUnknown)
{
    offer({cashId, cardId});
    // The store's own row stays, so card remains listed at index 1 and only its label is lost.
    backend.sql("UPDATE payment_methods_master SET is_active = 0 WHERE id = ?", {cardId});
    auto controller = loadedController();
    EXPECT_EQ(controller->getPaymentMethodLabel(QString::fromStdString(cashId)), "Cash");
    EXPECT_EQ(controller->getPaymentMethodLabel(QString::fromStdString(cardId)), "Unknown");
    EXPECT_EQ(controller->getPaymentMethodLabel(QString()), "Unknown");
    auto *list = controller->storePaymentMethods();
    // The list model has to give the same label as the controller's own lookup.
    EXPECT_EQ(list->data(list->index(1), StorePaymentMethodListModel::LabelRole), "Unknown");
    // The catalogue belongs to every store, not just this one, so the method is made active again.
    backend.sql("UPDATE payment_methods_master SET is_active = 1 WHERE id = ?", {cardId});
}

TEST(StorePaymentMethodRecords, MetadataMustBeAnObjectAndIsNeverCopied)
{
    const auto read = storePaymentMethodModelFromJson(
        R"([{"method_id":"m","metadata":{"a":1},"display_order":3,"surcharge_percent":2,"code":"CASH"}])");
    ASSERT_EQ(read.size(), 1);
    EXPECT_TRUE(read[0].toJson()["metadata"].is_object());
    // An upsert writes the row's own columns only: not the metadata, nor what the
    // checkout's procedures add from the catalogue.
    const Json upsert = read[0].toUpsertJson();
    // The record did read metadata and code from its input, so their absence shows that the upsert
    // leaves them out, not that they were missing.
    EXPECT_FALSE(upsert.contains("metadata"));
    EXPECT_FALSE(upsert.contains("code"));
    // The count catches a column added to or dropped from the upsert that no other check names.
    EXPECT_EQ(upsert.size(), 12u);
    EXPECT_EQ(upsert["display_order"], 3);
    EXPECT_EQ(storePaymentMethodModelFromJson(R"([{"method_id":"m"}])")[0].toJson()["metadata"], nullptr);
    // An array or a string is refused outright and not treated as absent; only a missing value
    // reads as null. The catalogue's model keeps the same rule.
    EXPECT_THROW(storePaymentMethodModelFromJson(R"([{"metadata":[1]}])"), ModelFormatError);
    EXPECT_THROW(paymentMethodMasterModelFromJson(R"([{"metadata":"x"}])"), ModelFormatError);
}

} // namespace
} // namespace orvek::test
