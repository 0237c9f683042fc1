// The sales screen's table transfer, the freeing of a table whose order is
// removed or that is left without lines, and the one open order of a table
// whichever terminal opens it, end to end over the real backend: the picked
// table comes back from the board as the board hands it; the rest is the real
// services.
#include "app/sales/billing/sales_screen_fixture.h"
#include "core/registry.h"
#include "restaurant/controllers/restaurant_data_controller.h"
#include "backend/http/http_types.h"
#include "backend/local_backend.h"
#include "restaurant/models/table_order_storage.h"
#include "restaurant/models/tables_model.h"
#include "platform/backend_client/backend_client.h"
#include "support/test_http.h"

#include <QScopeGuard>

using namespace orvek;
using namespace orvek::test;

namespace {

class TableTransfer : public SalesScreenFixture
{
protected:
    void SetUp() override
    {
        SalesScreenFixture::SetUp();
        other = backend.addMember(member);
        source = seedTable("S1", "S1", "locked", member.memberId);
        target = seedTable("T2", "", "free", nullptr);
        billing.reset();
        BillingController::Options options;
        options.reads = CatalogueReads{};
        options.allows = [](const QString &) { return true; };
        options.openRoute = [this](QString path, QVariant arguments) -> QCoro::Task<QVariant> {
            routesOpened.append({path, arguments});
            if (whilePicking)
                whilePicking();
            // A copy: co_return of a member moves it out, and a test picks more than once.
            QVariant answer = picked;
            co_return answer;
        };
        billing = std::make_unique<BillingController>(std::move(options));
        billing->catalogue()->applyProducts(QList<ProductModel>{tea(), cake()});
        billing->till()->setTableTransferEnable(true);
        Messenger::instance().setDialogAnswerer([this](const QString &title, const QString &message) {
            questions << title + ": " + message;
            return confirm;
        });
    }

    std::string seedTable(const std::string &code, const std::string &label, const std::string &status,
                          const Json &holder)
    {
        return backend
            .sql("INSERT INTO restaurant_tables (id, store_id, code, label, seat_count, status, locked_by_member_id) "
                 "VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, ?, 4, "
                 "?, ?) RETURNING id",
                 {member.storeId, code, label.empty() ? Json() : Json(label), status, holder})
            .front()["id"]
            .get<std::string>();
    }

    TablesModel tableRecord(const std::string &id)
    {
        return TablesModel::fromJson(
            awaitTask(client->from("restaurant_tables").select().eq("id", QString::fromStdString(id)).single().execute()));
    }

    Json tableRow(const std::string &id)
    {
        return backend.sql("SELECT status, locked_by_member_id FROM restaurant_tables WHERE id = ?", {id}).front();
    }

    void openTable(const std::string &id, int entry)
    {
        enter(entry, {{"mode", "restaurant"}, {"table", tableRecord(id).toVariantMap()}}, true);
    }

    QStringList heldLineNames(const Json &row)
    {
        // Parsed into a name first: a range over a member of a temporary would dangle.
        const Json data = Json::parse(row["data"].get<std::string>());
        QStringList names;
        for (const auto &item : data.at("items"))
            names << QString::fromStdString(item["product_name"].get<std::string>());
        return names;
    }

    std::string heldTableOf(const Json &row)
    {
        return Json::parse(row["data"].get<std::string>()).value("table_id", "");
    }

    // The source table's order, one tea at 10 percent off (27.00), transferred to the target.
    void transferTeaAtTenPercentOff(int entry)
    {
        openTable(source, entry);
        billing->loadOrderItems({tea(1)});
        ASSERT_TRUE(billing->discount()->applyEntry(true, QStringLiteral("10")));
        settle();
        ASSERT_EQ(billing->amounts()->grandTotalCents(), 2700);
        picked = QVariant::fromValue(tableRecord(target));
        awaitTask(billing->transfer()->run());
        settle();
        ASSERT_TRUE(Messenger::instance().history().contains("Transfer Successful!"));
    }

    Json heldDiscountOf(const Json &row)
    {
        return Json::parse(row["data"].get<std::string>()).value("bill_discount", Json());
    }

    TestBackend::Member other;
    std::string source, target;
    QVariant picked;
    bool confirm = true;
    QStringList questions;
    QList<QPair<QString, QVariant>> routesOpened;
    std::function<void()> whilePicking;
};

TEST_F(TableTransfer, MoveKeepsTheHeldOrderAndItsNumber)
{
    openTable(source, 2);
    billing->loadOrderItems({tea(1)});
    settle();
    const auto before = heldRows();
    ASSERT_EQ(before.size(), 1u);
    const QString number = awaitTask(TableOrderStorage::getOrderNumber(QString::fromStdString(source))).value_or("");

    // The session's one store of tables, which the board and the lists show.
    auto *tables = ControllerRegistry::instance().put(new RestaurantDataController(*client));
    const auto unregister = qScopeGuard([] { ControllerRegistry::instance().remove<RestaurantDataController>(); });
    const auto shownStatus = [tables](const std::string &id) {
        const auto row = tables->tables()->find(QString::fromStdString(id));
        return row ? row->statusText() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownStatus(target) == u"free"; }, 20000));

    picked = QVariant::fromValue(tableRecord(target));
    awaitTask(billing->transfer()->run());
    settle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownStatus(target) == u"occupied" && shownStatus(source) == u"free"; },
                                20000))
        << "the store of tables read again after the transfer";

    ASSERT_EQ(routesOpened.size(), 1);
    EXPECT_EQ(routesOpened[0].first, "/restaurant");
    EXPECT_EQ(routesOpened[0].second.toMap().value("sourceTableId").toString().toStdString(), source);
    // Named by its code: the target has no label.
    EXPECT_EQ(questions, QStringList{"Transfer Table?: Move current order to T2?"});
    const auto after = heldRows();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["id"], before[0]["id"]);
    EXPECT_EQ(heldTableOf(after[0]), target);
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QString::fromStdString(target))).value_or(""), number);
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_TRUE(tableRow(source)["locked_by_member_id"].is_null());
    EXPECT_EQ(tableRow(target)["status"], "occupied");
    EXPECT_EQ(tableRow(target)["locked_by_member_id"], member.memberId);
    EXPECT_TRUE(Messenger::instance().history().contains("Transfer Successful!"));
}

TEST_F(TableTransfer, MergeAppendsTheSourceLinesToTheTargetsOrder)
{
    // The target's open order, made on the same device a moment ago.
    openTable(target, 2);
    billing->loadOrderItems({cake(1)});
    settle();
    const QString targetNumber = billing->context()->orderNumber();
    openTable(source, 3);
    billing->loadOrderItems({tea(1)});
    settle();
    ASSERT_EQ(heldRows().size(), 2u);

    picked = QVariant::fromValue(tableRecord(target));
    awaitTask(billing->transfer()->run());
    settle();

    EXPECT_EQ(questions, QStringList{"Transfer Table?: Merge current order with T2?"});
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(heldTableOf(rows[0]), target);
    EXPECT_EQ(heldLineNames(rows[0]), (QStringList{"Cake", "Tea"})) << rows[0].dump();
    EXPECT_EQ(billing->context()->orderNumber(), targetNumber);
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_TRUE(Messenger::instance().history().contains("Transfer Successful!"));
}

// The discount an order was given goes with it to the new table, and the
// terminal that opens that table next charges it too.
TEST_F(TableTransfer, AMovedOrderKeepsItsDiscountOnEveryTerminal)
{
    ASSERT_NO_FATAL_FAILURE(transferTeaAtTenPercentOff(2));
    EXPECT_EQ(billing->amounts()->grandTotalCents(), 2700);
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(heldTableOf(rows[0]), target);
    EXPECT_EQ(heldDiscountOf(rows[0]), (Json{{"given_as", "percent"}, {"percent", 10.0}, {"amount", 3.0}}));

    auto second = secondTerminal();
    awaitTask(second->arguments()->applyRouteArguments(
        2, true, QVariantMap{{"mode", "restaurant"}, {"table", tableRecord(target).toVariantMap()}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->held()->saver().isAutoSaving(); }, 20000));
    ASSERT_EQ(second->lines()->items().size(), 1);
    EXPECT_EQ(second->amounts()->discountCents(), 300);
    EXPECT_EQ(second->amounts()->grandTotalCents(), 2700);
    second.reset();
}

// A merge charges both orders' discounts: the target's, which its restore
// brings back, and the one the moved lines were given.
TEST_F(TableTransfer, AMergedOrderKeepsBothDiscounts)
{
    openTable(target, 2);
    billing->loadOrderItems({cake(1)});
    ASSERT_TRUE(billing->discount()->applyEntry(false, QStringLiteral("5")));
    settle();
    ASSERT_NO_FATAL_FAILURE(transferTeaAtTenPercentOff(3));
    EXPECT_EQ(lineNames(), (QStringList{"Cake", "Tea"}));
    EXPECT_EQ(billing->amounts()->discountCents(), 800);
    EXPECT_EQ(billing->amounts()->grandTotalCents(), 10200);
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(heldDiscountOf(rows[0]), (Json{{"given_as", "amount"}, {"amount", 8.0}}));
}

TEST_F(TableTransfer, NothingMovesWhenCancelledOrWhenTheTargetIsTaken)
{
    openTable(source, 2);
    billing->loadOrderItems({tea(1)});
    settle();
    picked = QVariant::fromValue(tableRecord(target));

    confirm = false;
    awaitTask(billing->transfer()->run());
    EXPECT_EQ(heldTableOf(heldRows().front()), source);
    EXPECT_EQ(tableRow(source)["status"], "locked");

    // Another terminal opens the target while the board is being picked from.
    confirm = true;
    whilePicking = [this] {
        backend.sql("UPDATE restaurant_tables SET status = 'locked', locked_by_member_id = ? WHERE id = ?",
                    {other.memberId, target});
    };
    awaitTask(billing->transfer()->run());
    settle();
    EXPECT_TRUE(Messenger::instance().history().contains("Transfer Failed: Table opened by Staff."))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(heldTableOf(heldRows().front()), source);
    EXPECT_EQ(tableRow(source)["status"], "locked");
    EXPECT_EQ(tableRow(target)["locked_by_member_id"], other.memberId);
}

TEST_F(TableTransfer, AFailedReleaseOfTheSourceIsNoSuccess)
{
    openTable(source, 2);
    billing->loadOrderItems({tea(1)});
    settle();
    picked = QVariant::fromValue(tableRecord(target));
    backend.sql("CREATE TRIGGER keep_source_locked BEFORE UPDATE ON restaurant_tables WHEN NEW.id = '" + source
                + "' AND NEW.status = 'free' BEGIN SELECT RAISE(ABORT, 'the source stays'); END");
    awaitTask(billing->transfer()->run());
    settle();
    EXPECT_FALSE(Messenger::instance().history().contains("Transfer Successful!"));
    EXPECT_TRUE(Messenger::instance().history().contains("Transfer Failed: the source table could not be freed"))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(tableRow(source)["status"], "locked");
    EXPECT_EQ(tableRow(source)["locked_by_member_id"], member.memberId);
}

TEST_F(TableTransfer, RemovingATableOrderFreesTheTable)
{
    openTable(source, 2);
    billing->loadOrderItems({tea(1)});
    settle();
    ASSERT_TRUE(awaitTask(TableOrderStorage::getOrderNumber(QString::fromStdString(source))).has_value());
    answerDialogs(true);
    awaitTask(billing->actions()->removeBill());
    settle();
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_TRUE(tableRow(source)["locked_by_member_id"].is_null());
    EXPECT_FALSE(awaitTask(TableOrderStorage::getOrderNumber(QString::fromStdString(source))).has_value());
    EXPECT_TRUE(heldRows().empty());
}

// "Unlock & Enter" on a second terminal takes the table's one order, with its
// lines and its number; the first terminal is told at its next renewal and lets
// the table go, and nothing it still does reaches the order.
TEST_F(TableTransfer, ATableTakenOverOnAnotherTerminalKeepsItsOneOrder)
{
    billing->till()->setKOTEnable(true);
    openTable(source, 2);
    const QString id = billing->context()->currentHeldOrderId();
    ASSERT_FALSE(id.isEmpty()) << "an open table has its order from the start";
    const QString number = billing->context()->orderNumber();
    ASSERT_FALSE(number.isEmpty());
    billing->loadOrderItems({tea(1).copyWith({.kotSendStatus = QStringLiteral("sent")})});
    settle();

    auto second = secondTerminal();
    second->till()->setKOTEnable(true);
    awaitTask(second->arguments()->applyRouteArguments(
        2, true, QVariantMap{{"mode", "restaurant"}, {"table", tableRecord(source).toVariantMap()}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->held()->saver().isAutoSaving(); }, 20000));
    EXPECT_EQ(second->context()->currentHeldOrderId(), id);
    EXPECT_EQ(second->context()->orderNumber(), number);
    ASSERT_EQ(second->lines()->items().size(), 1);
    EXPECT_EQ(second->lines()->items()[0].kotSendStatusText(), "sent") << "the kitchen's state comes along";

    EXPECT_FALSE(awaitTask(billing->held()->lease().renewNow()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return billing->lines()->items().isEmpty(); }, 20000));
    settle();
    EXPECT_TRUE(Messenger::instance().history().join('|').contains(QStringLiteral("another terminal")))
        << Messenger::instance().history().join('|').toStdString();
    EXPECT_EQ(billing->context()->billingMode(), BillingController::BillingMode::standard);

    second->loadOrderItems({second->lines()->items()[0], cake(1)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->held()->saver().isAutoSaving(); }, 20000));
    const auto rows = heldRows();
    ASSERT_EQ(rows.size(), 1u) << "one order on the table";
    EXPECT_EQ(heldLineNames(rows[0]), (QStringList{"Tea", "Cake"}));
    EXPECT_EQ(heldTableOf(rows[0]), source);
    second.reset();
}

// A table opened and left without lines is free again, its empty order gone; a
// table entered without an open order starts a new number, never one this device
// kept for an order that has ended.
TEST_F(TableTransfer, ATableLeftWithoutLinesIsFree)
{
    awaitTask(TableOrderStorage::setOrderNumber(QString::fromStdString(source), QStringLiteral("17")));
    openTable(source, 2);
    EXPECT_NE(billing->context()->orderNumber(), QStringLiteral("17"));
    ASSERT_EQ(heldRows().size(), 1u);

    awaitTask(billing->actions()->leaveScreen());
    settle();
    EXPECT_TRUE(heldRows().empty());
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_TRUE(tableRow(source)["locked_by_member_id"].is_null());
    EXPECT_FALSE(awaitTask(TableOrderStorage::getOrderNumber(QString::fromStdString(source))).has_value());
    EXPECT_EQ(billing->context()->billingMode(), BillingController::BillingMode::standard);

    // With a line, leaving keeps the order, and the table is not freed.
    openTable(source, 3);
    billing->loadOrderItems({tea(1)});
    settle();
    backend.sql("UPDATE restaurant_tables SET status = 'locked', locked_by_member_id = ? WHERE id = ?",
                {member.memberId, source});
    awaitTask(billing->actions()->leaveScreen());
    settle();
    EXPECT_EQ(heldRows().size(), 1u);
    EXPECT_EQ(tableRow(source)["status"], "locked");
}

// The cashier leaves the moment the table's number shows, while the entry is still
// on its way to writing the table's new empty order: nothing is written after the
// leaving, and the table is free.
TEST_F(TableTransfer, ATableLeftWhileItsOrderIsBeingOpenedIsFree)
{
    std::optional<QCoro::Task<>> leaving;
    QObject::connect(billing->context(), &OrderContext::orderNumberChanged, billing.get(), [&] {
        if (!leaving && !billing->context()->orderNumber().isEmpty())
            leaving.emplace(billing->actions()->leaveScreen());
    });
    auto entry = billing->arguments()->applyRouteArguments(
        2, true, QVariantMap{{"mode", "restaurant"}, {"table", tableRecord(source).toVariantMap()}});
    awaitTask(std::move(entry));
    ASSERT_TRUE(leaving);
    awaitTask(std::move(*leaving));
    settle();
    EXPECT_TRUE(heldRows().empty());
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_TRUE(tableRow(source)["locked_by_member_id"].is_null());
}

// Back from a table, the counter's entry restores the newest free counter sale;
// the cashier opens a table before that sale's row has been read. The table's
// screen gets none of it: the sale stays a free counter sale, and the table,
// left without lines, is free. (The sale used to land on whichever screen came
// next: on a table still without its own order it became the table's, which then
// stayed occupied; here, after the table's own order, it stayed claimed by this
// terminal, out of every other's reach.)
TEST_F(TableTransfer, ATableOpenedWhileTheCounterRestoresASaleGetsNoneOfIt)
{
    enter(1, {});
    billing->loadOrderItems({tea(1)});
    settle();
    awaitTask(billing->held()->holdOrder());
    settle();
    ASSERT_EQ(heldRows().size(), 1u);
    const std::string counterSale = heldRows().front()["id"].get<std::string>();
    openTable(source, 2);
    awaitTask(billing->actions()->leaveScreen());
    settle();
    ASSERT_EQ(heldRows().size(), 1u) << "the table's empty order went with the leaving";

    // The counter's entry claims the sale; its read of the sale's row waits.
    backend.backend().holdRequests([counterSale](const backend::HttpRequest &request) {
        return request.method == "GET" && request.path == QLatin1String("/rest/v1/held_bills")
               && request.queryValue("id") == "eq." + counterSale;
    });
    auto counter = billing->arguments()->applyRouteArguments(3, false, QVariantMap{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return backend.backend().heldRequests() == 1; }, 20000));
    openTable(source, 4);
    backend.backend().holdRequests({});
    awaitTask(std::move(counter));
    settle();

    EXPECT_TRUE(lineNames().isEmpty()) << lineNames().join(',').toStdString();
    const auto sale =
        backend.sql("SELECT id, data, mode, claimed_by_session FROM held_bills WHERE id = ?", {counterSale});
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_EQ(sale[0]["mode"], "standard");
    EXPECT_EQ(heldTableOf(sale[0]), "");
    EXPECT_EQ(heldLineNames(sale[0]), QStringList{"Tea"});
    EXPECT_TRUE(sale[0]["claimed_by_session"].is_null()) << "given back, free for any terminal";

    awaitTask(billing->actions()->leaveScreen());
    settle();
    EXPECT_EQ(tableRow(source)["status"], "free");
    EXPECT_EQ(heldRows().size(), 1u);
}

} // namespace
