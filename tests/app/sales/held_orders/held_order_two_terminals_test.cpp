// Two terminals of one shop and the same member, each with its own session:
// this one is the sales screen's controller, the other speaks to the backend
// as its application would. A held order one has open is shown as taken on
// the other and opens there only once it is given back; reaching for it at
// the same moment, exactly one gets it; the screen that loses its order to the
// other is told and lets it go without writing it.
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
        openNewScreen();
    }
    void TearDown() override
    {
        billing.reset();
        HeldOrdersFixture::TearDown();
    }

    // A sales screen opened afresh on this terminal (the store's owner: every right).
    void openNewScreen()
    {
        billing.reset();
        BillingController::Options options;
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        billing = std::make_unique<BillingController>(std::move(options));
    }

    void settle()
    {
        auto &saver = billing->held()->saver();
        const auto &lease = billing->held()->lease();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !saver.isAutoSaving() && !saver.isSaving() && !lease.renewalInFlight(); }, 20000));
        awaitTask(saver.waitForGiveBacks());
    }

    // The sales screen entered for counter sales: its order number, and the newest free held order.
    void enterSalesScreen()
    {
        awaitTask(billing->arguments()->applyRouteArguments(1, false, QVariant()));
        settle();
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
                                   {{"p_held_order_id", id.toStdString()}});
        EXPECT_EQ(r.status, 200) << r.body.toStdString();
        return r.json().is_array() && !r.json().empty() ? r.json().at(0) : Json();
    }

    // Which terminal has the order open: "here", "there", "nobody", or "gone".
    std::string holderOf(const QString &id)
    {
        const auto rows = backend.sql("SELECT claimed_by_session = ? AS here, claimed_by_session IS NULL AS free "
                                      "FROM held_bills WHERE id = ?",
                                      {hereSession(), id.toStdString()});
        if (rows.empty())
            return "gone";
        return rows.front()["free"] == 1 ? "nobody" : rows.front()["here"] == 1 ? "here" : "there";
    }

    // This terminal's session, as a row it makes is stamped with.
    Json hereSession()
    {
        if (hereSession_.is_null()) {
            const auto id = awaitTask(services.createHeldOrder(Json::object(), QStringLiteral("standard")));
            hereSession_ = backend.sql("SELECT claimed_by_session FROM held_bills WHERE id = ?",
                                       {id.value_or(QString()).toStdString()})
                               .front()["claimed_by_session"];
            backend.sql("DELETE FROM held_bills WHERE id = ?", {id.value_or(QString()).toStdString()});
        }
        return hereSession_;
    }

    // The other terminal takes the order this one shows, as it may once this
    // terminal's claim has lapsed (it went quiet for longer than the lease).
    void otherTakesTheOrderOnScreen(const QString &id)
    {
        backend.sql("UPDATE held_bills SET claimed_at = '2000-01-01T00:00:00.000+00:00' WHERE id = ?",
                    {id.toStdString()});
        ASSERT_EQ(otherCalls("claim_held_order", id)["state"], "claimed");
        ASSERT_EQ(other->patch("/rest/v1/held_bills?id=eq." + id, {{"data", {{"order_number", "theirs"}}}}).status,
                  204);
    }

    struct OrderLeftBehind
    {
        QString id;
        QString number;
    };

    // This terminal held an order, opened it again (so the device keeps a copy and
    // its number) and went down without letting go (killed); the other terminal
    // took the order once the lease ran out.
    OrderLeftBehind orderTakenFromAKilledTerminal()
    {
        enterSalesScreen();
        OrderLeftBehind order;
        order.id = heldHere(2);
        order.number = QString::fromStdString(
            backend.sql("SELECT data->>'order_number' AS n FROM held_bills WHERE id = ?", {order.id.toStdString()})
                .front()["n"]
                .get<std::string>());
        EXPECT_FALSE(order.number.isEmpty());
        const auto row = listed(order.id);
        EXPECT_TRUE(row);
        EXPECT_TRUE(row && awaitTask(billing->held()->pickHeldOrder(*row)));
        settle();
        EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), std::optional<QString>(order.number));
        EXPECT_TRUE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
        backend.sql("UPDATE held_bills SET claimed_at = '2000-01-01T00:00:00.000+00:00' WHERE id = ?",
                    {order.id.toStdString()});
        EXPECT_EQ(otherCalls("claim_held_order", order.id)["state"], "claimed");
        return order;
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
    Json hereSession_;
};

TEST_F(HeldOrderTwoTerminals, AnOrderOpenOnTheOtherTerminalIsShownTakenAndOpensOnceGivenBack)
{
    const QString id = heldHere(2);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(holderOf(id), "nobody") << "a held order is nobody's";
    EXPECT_FALSE(billing->held()->lease().renewing()) << "nor renewed by the screen it left";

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
    EXPECT_EQ(holderOf(id), "there");

    // Given back there: it shows free here and opens, keeping its row.
    EXPECT_TRUE(otherCalls("give_back_held_order", id)["given_back"].get<bool>());
    order = listed(id);
    ASSERT_TRUE(order);
    EXPECT_FALSE(shownOpenElsewhere(id));
    ASSERT_TRUE(awaitTask(billing->held()->pickHeldOrder(*order)));
    settle();
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->context()->currentHeldOrderId(), id);
    EXPECT_EQ(holderOf(id), "here");
    // While it is on the screen the claim is renewed three times within the backend's lease.
    EXPECT_EQ(billing->held()->lease().followed(), id);
    EXPECT_TRUE(billing->held()->lease().renewing());
    EXPECT_EQ(billing->held()->lease().renewalIntervalMs(), backend.config().heldOrderLeaseSeconds * 1000 / 3);
    billing->loadOrderItems({coffee(3)});
    settle();
    EXPECT_EQ(billing->context()->currentHeldOrderId(), id);
    EXPECT_EQ(otherCalls("claim_held_order", id)["state"], "taken");
    // The other terminal's list shows it open here.
    const auto theirs = other->post("/rest/v1/rpc/held_orders_open_elsewhere", Json::object());
    ASSERT_EQ(theirs.json().size(), 1u) << theirs.body.toStdString();
    EXPECT_EQ(theirs.json().at(0)["held_order_id"], id.toStdString());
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
            EXPECT_EQ(theirs["state"], "taken") << theirs.dump();
            EXPECT_EQ(billing->lines()->items().size(), 1);
            EXPECT_EQ(holderOf(id), "here");
        } else {
            EXPECT_TRUE(billing->lines()->items().isEmpty());
            EXPECT_EQ(holderOf(id), "there");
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
    openNewScreen();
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

        openNewScreen();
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
            "SELECT 1 FROM held_bills WHERE id = ? AND claimed_by_session IS NULL AND data LIKE '%Coffee%'",
            {id.toStdString()});
        EXPECT_TRUE(onScreen.contains(QStringLiteral("Coffeex2")) || coffeeHeld.size() == 1u)
            << onScreen.join(u',').toStdString() << " / "
            << Json(backend.sql("SELECT id, claimed_by_member_id, data FROM held_bills")).dump();
    }
}

// The entry opens the newest held order no other terminal has open: another
// terminal's order stays there.
TEST_F(HeldOrderTwoTerminals, TheScreenOpensOnEntryOnlyAnOrderNoOtherTerminalHasOpen)
{
    const QString older = heldHere(1);
    backend.sql("UPDATE held_bills SET created_at = '2000-01-01T09:00:00.000+00:00'");
    const QString newer = heldHere(2);
    ASSERT_EQ(otherCalls("claim_held_order", newer)["state"], "claimed");
    openNewScreen();
    Messenger::instance().clearHistory();
    awaitTask(billing->arguments()->applyRouteArguments(1, false, QVariant()));
    settle();
    EXPECT_EQ(billing->context()->currentHeldOrderId(), older);
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(billing->lines()->items()[0].currentQuantity(), Quantity::whole(1));
    EXPECT_EQ(holderOf(newer), "there");
    EXPECT_TRUE(Messenger::instance().history().isEmpty()) << Messenger::instance().history().join('|').toStdString();
}

// Another terminal took the order this screen shows (this terminal went quiet
// for longer than the lease). However this screen learns it, it says so and
// lets the order go without writing it: it is the other terminal's now.
TEST_F(HeldOrderTwoTerminals, AScreenThatLostItsOrderToAnotherTerminalLetsItGo)
{
    const struct
    {
        const char *name;
        std::function<void(BillingController &)> learn;
    } cases[] = {
        {"at its next renewal", [](BillingController &b) { EXPECT_FALSE(awaitTask(b.held()->lease().renewNow())); }},
        {"when a change is saved", [](BillingController &b) { b.loadOrderItems({coffee(5)}); }},
        {"when the bill is about to be saved",
         [](BillingController &b) { EXPECT_FALSE(awaitTask(b.held()->confirmStillOurs())); }},
        {"when it is held", [](BillingController &b) { awaitTask(b.held()->holdOrder()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        backend.sql("DELETE FROM held_bills");
        openNewScreen(); // its toasts are its own: none was just shown
        billing->loadOrderItems({coffee(2)});
        settle();
        const QString id = billing->context()->currentHeldOrderId();
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(billing->held()->lease().followed(), id) << "the screen renews what it shows";
        otherTakesTheOrderOnScreen(id);
        Messenger::instance().clearHistory();

        c.learn(*billing);
        // Left for the other terminal, the screen starts an order of its own.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return billing->lines()->items().isEmpty() && !billing->context()->orderNumber().isEmpty(); }, 20000));
        settle();
        EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
        EXPECT_TRUE(billing->held()->lease().followed().isEmpty());
        EXPECT_TRUE(Messenger::instance().history().join('|').contains(QStringLiteral("another terminal")))
            << Messenger::instance().history().join('|').toStdString();
        const auto rows = backend.sql("SELECT data FROM held_bills");
        ASSERT_EQ(rows.size(), 1u) << "the other terminal's order stays, and no second one is made";
        EXPECT_EQ(Json::parse(rows[0]["data"].get<std::string>())["order_number"], "theirs");
        EXPECT_EQ(holderOf(id), "there");
        EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
    }
}

// Started again after the other terminal took its order, this terminal still
// keeps that order's number and its copy of it: neither is its own any more, so
// its sales screen starts a new number, and two open orders never share one.
TEST_F(HeldOrderTwoTerminals, ATerminalStartedAgainAfterItsOrderWasTakenGetsANewNumber)
{
    const auto [id, number] = orderTakenFromAKilledTerminal();
    ASSERT_FALSE(HasFailure());

    openNewScreen();
    enterSalesScreen();
    const QString fresh = billing->context()->orderNumber();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, number);
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), std::optional<QString>(fresh));
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value())
        << "no copy of the order the other terminal has";
    // An item rung up and held here makes an order of its own number.
    billing->loadOrderItems({coffee(1)});
    settle();
    awaitTask(billing->held()->holdOrder());
    settle();
    const auto numbers = backend.sql("SELECT data->>'order_number' AS n FROM held_bills ORDER BY n");
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NE(numbers[0]["n"], numbers[1]["n"]);
    EXPECT_EQ(holderOf(id), "there");
    EXPECT_TRUE(reports.empty());
}

// As above, but the other terminal took the order and had it paid while this one
// was down: the copy this terminal kept must not open (it would be sold a second
// time), nor be listed, and its number must not name a second order.
TEST_F(HeldOrderTwoTerminals, ATerminalStartedAgainAfterItsOrderWasPaidElsewhereNeitherOpensNorReusesIt)
{
    const auto [id, number] = orderTakenFromAKilledTerminal();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(other->del("/rest/v1/held_bills?id=eq." + id).status, 204); // paid there

    openNewScreen();
    enterSalesScreen();
    EXPECT_TRUE(billing->lines()->items().isEmpty()) << "the paid order came back";
    EXPECT_TRUE(billing->context()->currentHeldOrderId().isEmpty());
    const QString fresh = billing->context()->orderNumber();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, number);
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
    EXPECT_FALSE(listed(id));
    EXPECT_TRUE(reports.empty());
}

// A copy of an order that ended elsewhere, still in the held orders list of a
// screen that was open meanwhile: picked, it is refused as no longer held, and goes.
TEST_F(HeldOrderTwoTerminals, AnOrderPaidElsewherePickedFromThisDevicesCopyIsRefused)
{
    const QString id = orderTakenFromAKilledTerminal().id;
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(other->del("/rest/v1/held_bills?id=eq." + id).status, 204); // paid there
    openNewScreen();
    awaitTask(billing->held()->listHeldOrders());
    auto copy = listed(id);
    ASSERT_TRUE(copy) << "the device's copy is listed until it is reached for";
    Messenger::instance().clearHistory();
    EXPECT_FALSE(awaitTask(billing->held()->pickHeldOrder(*copy)));
    settle();
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(Messenger::instance().history().join('|').contains(QStringLiteral("no longer held")))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_FALSE(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))).has_value());
    EXPECT_FALSE(listed(id));
}

// The backend refuses a number another open order carries: a screen whose number
// is such a one (however it came to it) saves and holds under a new number.
TEST_F(HeldOrderTwoTerminals, AnOrderSavedUnderANumberInUseTakesANewOne)
{
    enterSalesScreen();
    const QString id = heldHere(1);
    const std::string taken =
        backend.sql("SELECT data->>'order_number' AS n FROM held_bills WHERE id = ?", {id.toStdString()})
            .front()["n"]
            .get<std::string>();
    ASSERT_FALSE(taken.empty());
    const struct
    {
        const char *name;
        bool hold;
    } cases[] = {{"saved as it changes", false}, {"held", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        openNewScreen();
        billing->held()->orderNumbers().setOrderNumber(QString::fromStdString(taken));
        billing->loadOrderItems({coffee(2)});
        if (c.hold)
            awaitTask(billing->held()->holdOrder());
        settle();
        const auto rows = backend.sql("SELECT data->>'order_number' AS n FROM held_bills WHERE id <> ?",
                                      {id.toStdString()});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NE(rows[0]["n"], taken);
        EXPECT_FALSE(rows[0]["n"].get<std::string>().empty());
        backend.sql("DELETE FROM held_bills WHERE id <> ?", {id.toStdString()});
    }
}

// The terminal renews its claim while the order is on its screen: with a lease of a
// few seconds, the order is still its own after more than a lease, and the other
// terminal is refused it.
TEST_F(HeldOrderTwoTerminals, TheClaimIsRenewedPastTheLeaseWhileTheOrderIsOnTheScreen)
{
    constexpr int kLeaseSeconds = 3;
    backend.restartWithSetting(QStringLiteral("held_order_lease_seconds"), kLeaseSeconds);
    openNewScreen();
    billing->loadOrderItems({coffee(2)});
    settle();
    const QString id = billing->context()->currentHeldOrderId();
    ASSERT_FALSE(id.isEmpty());
    const auto claimedAt = [&] {
        const auto rows = backend.sql("SELECT claimed_at FROM held_bills WHERE id = ?", {id.toStdString()});
        return rows.empty() ? QDateTime() : QDateTime::fromString(QString::fromStdString(rows[0]["claimed_at"]), Qt::ISODateWithMs);
    };
    const QDateTime made = claimedAt();
    ASSERT_TRUE(made.isValid());
    // Renewed until after the first claim's lease would have ended, and never left to lapse.
    QDateTime last = made;
    qint64 longestGapMs = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QDateTime now = claimedAt();
            if (now > last) {
                longestGapMs = std::max(longestGapMs, last.msecsTo(now));
                last = now;
            }
            return last > made.addSecs(kLeaseSeconds);
        },
        30000))
        << "last claimed " << last.toString(Qt::ISODateWithMs).toStdString();
    EXPECT_LT(longestGapMs, kLeaseSeconds * 1000) << "the claim lapsed between two renewals";
    EXPECT_EQ(billing->held()->lease().renewalIntervalMs(), kLeaseSeconds * 1000 / 3);
    EXPECT_EQ(holderOf(id), "here");
    EXPECT_EQ(otherCalls("claim_held_order", id)["state"], "taken");
    EXPECT_EQ(other->patch("/rest/v1/held_bills?id=eq." + id, {{"data", {{"order_number", "theirs"}}}}).status, 409);
    EXPECT_EQ(billing->context()->currentHeldOrderId(), id);
}

} // namespace held_order_two_terminals_test
