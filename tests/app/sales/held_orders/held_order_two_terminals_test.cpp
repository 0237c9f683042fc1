// Two terminals of one shop and the same member, each with its own session:
// this one is the sales screen's controller, the other speaks to the backend
// as its application would. A held order one has open is shown as taken on
// the other and opens there only once it is given back; reaching for it at
// the same moment, exactly one gets it.
#include "held_orders_fixture.h"

#include "core/messenger.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/controllers/held_order_saver.h"
#include "support/test_http.h"

#include <QTimer>
#include <set>

using namespace orvek;
using namespace orvek::test;

namespace held_order_two_terminals_test {

constexpr auto kOtherTerminal = "terminal-two";

ProductModel tea()
{
    return ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", 10}, {"active", true}});
}

ProductModel coffee(int quantity)
{
    return ProductModel::fromJson(Json{{"id", "coffee"}, {"name", "Coffee"}, {"price", 40},
                                       {"quantity", quantity}, {"line_id", "line-c"}});
}

class HeldOrderTwoTerminals : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        Messenger::instance().clearHistory();
        const auto session = backend.issueSession({member.userId, member.phone, member.memberId, member.storeId, ""});
        other = backend.anonymousClient();
        other->setToken(QString::fromStdString(session.accessToken));
        BillingController::Options options;
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        billing = std::make_unique<BillingController>(std::move(options));
    }
    void TearDown() override
    {
        billing.reset();
        HeldOrdersFixture::TearDown();
    }

    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
        awaitTask(saver.waitForGiveBacks());
    }

    // An order rung up here and held: its row, free for any terminal.
    QString heldHere(int cups)
    {
        billing->loadOrderItems({coffee(cups)});
        settle();
        awaitTask(billing->held()->holdOrder());
        settle();
        const auto rows = backend.sql("SELECT id FROM held_bills ORDER BY created_at DESC");
        return rows.empty() ? QString() : QString::fromStdString(rows.front()["id"].get<std::string>());
    }

    Json otherCalls(const char *procedure, const QString &id)
    {
        const auto r = other->post(QString::fromLatin1("/rest/v1/rpc/") + procedure,
                                   {{"p_held_order_id", id.toStdString()}, {"p_device", kOtherTerminal}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().is_array() && !r.json().empty() ? r.json().at(0) : Json();
    }

    Json holderOf(const QString &id)
    {
        const auto rows = backend.sql("SELECT claimed_by_device FROM held_bills WHERE id = ?", {id.toStdString()});
        return rows.empty() ? Json("gone") : rows.front()["claimed_by_device"];
    }

    std::optional<HeldOrdersModel> listed(const QString &id)
    {
        awaitTask(billing->held()->listHeldOrders());
        for (const auto &order : billing->held()->list()->orders())
            if (order.id == std::optional<QString>(id))
                return order;
        return std::nullopt;
    }

    bool shownOpenElsewhere(const QString &id)
    {
        for (const QVariant &row : billing->held()->list()->rows())
            if (row.toMap().value("id").toString() == id)
                return row.toMap().value("openElsewhere").toBool();
        ADD_FAILURE() << "not listed: " << id.toStdString();
        return false;
    }

    std::unique_ptr<TestHttp> other;
    std::unique_ptr<BillingController> billing;
};

TEST_F(HeldOrderTwoTerminals, AnOrderOpenOnTheOtherTerminalIsShownTakenAndOpensOnceGivenBack)
{
    const QString id = heldHere(2);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(holderOf(id).is_null()) << "a held order is nobody's";

    EXPECT_EQ(otherCalls("claim_held_order", id)["state"], "claimed");
    auto order = listed(id);
    ASSERT_TRUE(order);
    EXPECT_TRUE(shownOpenElsewhere(id));

    // Picked here meanwhile: refused with the reason, nothing changes on either side.
    EXPECT_FALSE(awaitTask(billing->held()->pickHeldOrder(*order)));
    EXPECT_TRUE(Messenger::instance().history().contains("This order is open on another terminal."))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value())
        << "no device copy of an order this terminal did not get";
    EXPECT_EQ(holderOf(id), kOtherTerminal);

    // Given back there: it shows free here and opens.
    EXPECT_TRUE(otherCalls("give_back_held_order", id)["given_back"].get<bool>());
    order = listed(id);
    ASSERT_TRUE(order);
    EXPECT_FALSE(shownOpenElsewhere(id));
    ASSERT_TRUE(awaitTask(billing->held()->pickHeldOrder(*order)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    // Open here: the order's row, made again by its next change, is this terminal's.
    billing->loadOrderItems({coffee(3)});
    settle();
    ASSERT_FALSE(billing->context()->currentHeldOrderId().isEmpty());
    const QString reopened = billing->context()->currentHeldOrderId();
    EXPECT_EQ(holderOf(reopened), awaitTask(SecureStorage::getTerminalId()).toStdString());
    EXPECT_EQ(otherCalls("claim_held_order", reopened)["state"], "taken");
    // The other terminal's list shows it taken too.
    const auto theirs = other->get("/rest/v1/held_bills?select=id,claimed_by_device");
    ASSERT_EQ(theirs.json().size(), 1u) << theirs.body.toStdString();
    EXPECT_NE(theirs.json().at(0)["claimed_by_device"], kOtherTerminal);
    EXPECT_TRUE(reports.empty());
}

TEST_F(HeldOrderTwoTerminals, AnOrderTheOtherTerminalFinishedIsNoLongerThere)
{
    const QString id = heldHere(1);
    auto order = listed(id);
    ASSERT_TRUE(order);
    // The other terminal opened it and paid it (its row is gone) after this list was read.
    EXPECT_EQ(otherCalls("claim_held_order", id)["state"], "claimed");
    ASSERT_EQ(other->del("/rest/v1/held_bills?id=eq." + id).status, 204);
    EXPECT_FALSE(awaitTask(billing->held()->pickHeldOrder(*order)));
    EXPECT_TRUE(Messenger::instance().history().contains("This order is no longer held."))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
}

TEST_F(HeldOrderTwoTerminals, BothReachingAtOnceOpenItOnce)
{
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        const QString id = heldHere(round);
        auto order = listed(id);
        ASSERT_TRUE(order);
        Messenger::instance().clearHistory();
        // This terminal's pick is on its way when the other's claim goes out.
        auto pick = billing->held()->pickHeldOrder(*order);
        const Json theirs = otherCalls("claim_held_order", id);
        const bool oursOpened = awaitTask(std::move(pick));
        settle();
        const bool theirsOpened = theirs["state"] == "claimed";
        ASSERT_NE(oursOpened, theirsOpened) << theirs.dump();
        if (oursOpened) {
            // Told it is open here, or, once this terminal moved it to its device, that it is gone.
            EXPECT_TRUE(theirs["state"] == "taken" || theirs["state"] == "gone") << theirs.dump();
            EXPECT_EQ(billing->lines()->items().size(), 1);
        } else {
            EXPECT_TRUE(billing->lines()->items().isEmpty());
            EXPECT_EQ(holderOf(id), kOtherTerminal);
            EXPECT_TRUE(otherCalls("give_back_held_order", id)["given_back"].get<bool>());
        }
        // The screen starts over for the next round.
        awaitTask(billing->held()->forgetHeldOrder());
        backend.sql("DELETE FROM held_bills");
    }
}

TEST_F(HeldOrderTwoTerminals, OrderNumbersNeverRepeatAcrossTerminals)
{
    std::set<QString> numbers;
    for (int i = 0; i < 10; ++i) {
        const auto here = awaitTask(services.getOrderNumber());
        ASSERT_TRUE(here);
        numbers.insert(*here);
        const auto there = other->post("/rest/v1/rpc/rpc_next_doc_number", {{"p_kind", "order"}});
        ASSERT_EQ(there.status, 200);
        numbers.insert(QString::fromStdString(there.json().at(0).at("number_text").get<std::string>()));
    }
    EXPECT_EQ(numbers.size(), 20u);
}

TEST_F(HeldOrderTwoTerminals, AHeldOrderTheScreenOpensOnEntryTakesAnItemAndIsHeldAgain)
{
    const QString id = heldHere(2);
    ASSERT_FALSE(id.isEmpty());
    // A sales screen opened afterwards, as on the other terminal: it opens the newest
    // free held order, the cashier adds to it and holds it again.
    billing.reset();
    BillingController::Options options;
    options.allows = [](const QString &) { return true; };
    options.reads = CatalogueReads{};
    billing = std::make_unique<BillingController>(std::move(options));
    awaitTask(billing->arguments()->applyRouteArguments(1, false, QVariant()));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    billing->loadOrderItems({coffee(3)});
    settle();
    awaitTask(billing->held()->holdOrder());
    settle();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    const auto rows = backend.sql("SELECT id FROM held_bills");
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_TRUE(reports.empty());
}

// The screen opens the newest free held order on entry, through several calls to the
// backend. A line the cashier taps meanwhile stays on the screen, and the held order's
// lines are on the screen or still held: neither vanishes under the other.
TEST_F(HeldOrderTwoTerminals, ALineTappedWhileTheScreenOpensAHeldOrderOnEntryIsNotLost)
{
    enum class Moment { atEntry, heldOrdersListed, heldNumberShown };
    const struct
    {
        const char *name;
        Moment moment;
    } cases[] = {
        {"as the screen is entered", Moment::atEntry},
        {"once the held orders are listed", Moment::heldOrdersListed},
        {"in the turn after the held order's number shows", Moment::heldNumberShown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.sql("DELETE FROM held_bills");
        awaitTask(SecureStorage::clearHeldOrder(QStringLiteral("standard")));
        const QString id = heldHere(2);
        ASSERT_FALSE(id.isEmpty());
        const auto numbers = backend.sql("SELECT data->>'order_number' AS n FROM held_bills WHERE id = ?",
                                         {id.toStdString()});
        ASSERT_EQ(numbers.size(), 1u);
        const QString heldNumber = QString::fromStdString(numbers.front()["n"].get<std::string>());

        billing.reset();
        BillingController::Options options;
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        billing = std::make_unique<BillingController>(std::move(options));
        billing->catalogue()->applyProducts(QList<ProductModel>{tea()});
        BillingController *screen = billing.get();
        bool tapped = false;
        const auto tapOnNextTurn = [screen, &tapped] {
            if (std::exchange(tapped, true))
                return;
            QTimer::singleShot(0, screen, [screen] { screen->entry()->tapProduct(QStringLiteral("tea")); });
        };
        if (c.moment == Moment::heldOrdersListed)
            QObject::connect(screen->held()->list(), &HeldOrderList::isLoadingChanged, screen, [&] {
                if (!screen->held()->list()->isLoading())
                    tapOnNextTurn();
            });
        if (c.moment == Moment::heldNumberShown)
            QObject::connect(screen->context(), &OrderContext::orderNumberChanged, screen, [&] {
                if (screen->context()->orderNumber() == heldNumber)
                    tapOnNextTurn();
            });
        auto entering = billing->arguments()->applyRouteArguments(1, false, QVariant());
        if (c.moment == Moment::atEntry) {
            tapped = true;
            billing->entry()->tapProduct(QStringLiteral("tea"));
        }
        awaitTask(std::move(entering));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tapped; }, 20000)) << "the moment never came";
        QCoreApplication::processEvents(); // the tap of the next turn
        settle();

        QStringList onScreen;
        for (const ProductModel &line : billing->lines()->items())
            onScreen << line.nameText() + u'x' + QString::number(line.quantityValue());
        EXPECT_TRUE(onScreen.contains(QStringLiteral("Teax1"))) << onScreen.join(u',').toStdString();
        const auto coffeeHeld = backend.sql(
            "SELECT 1 FROM held_bills WHERE id = ? AND claimed_by_device IS NULL AND data LIKE '%Coffee%'",
            {id.toStdString()});
        EXPECT_TRUE(onScreen.contains(QStringLiteral("Coffeex2")) || coffeeHeld.size() == 1u)
            << onScreen.join(u',').toStdString() << " / "
            << Json(backend.sql("SELECT id, claimed_by_device, data FROM held_bills")).dump();
    }
}

} // namespace held_order_two_terminals_test
