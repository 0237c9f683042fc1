// The customer's bill and loyalty histories: rows as their tiles show them, the
// pages read from a real local backend, a failed page as the error state, and
// the hand-off of a tapped bill.
#include "customers_fixture.h"

#include "core/router.h"
#include "sales/models/bills_model.h"
#include "sales/screens/customer_bills_history/controllers/customer_bills_history_controller.h"
#include "sales/screens/loyalty_history/controllers/loyalty_history_controller.h"

#include <QSignalSpy>
#include <QUuid>

using namespace orvek;
using namespace orvek::test;

namespace {

CustomerBillHistoryModel billRow(const char *json)
{
    return CustomerBillHistoryModel::fromJson(Json::parse(json));
}

LoyaltyHistoryModel loyaltyRow(const char *json)
{
    return LoyaltyHistoryModel::fromJson(Json::parse(json));
}

// The title is bill_label, then invoice_number, then "No Invoice"; a label that is present but
// empty still wins and leaves the title blank. A row counts as a refund by its type, in either
// letter case, or by refund_of_bill_id alone, as in the third row, where the chip still says
// "Sale". A total discount goes before a bill discount: 5 and 3 show "-5.00", and the bill
// discount stands in when there is no total.
TEST(BillHistoryTile, ShowsTheRowAsTheCustomerSeesIt)
{
    struct Case
    {
        const char *row;
        const char *title;
        bool refund;
        // A refund gets a minus in front of its total, so 20 reads "-20.00", and a refund without
        // a total reads "-0.00".
        const char *amount;
        const char *chip;
        bool discount;
        // The text carries a minus whatever the sign of the value: 7.5 gives "-7.50" and -4 gives
        // "-4.00". showsDiscount() needs a value above zero, so it is false for -4 and for no
        // discount.
        const char *discountText;
    };
    const Case cases[] = {
        {R"({"bill_label":"INV-7","invoice_number":"INV-6","transaction_type":"sale","grand_total":1234.5})", "INV-7",
         false, "1234.50", "Sale", false, "-0.00"},
        {R"({"invoice_number":"INV-6","transaction_type":"REFUND","grand_total":20})", "INV-6", true, "-20.00",
         "Refund", false, "-0.00"},
        {R"({"transaction_type":"sale","refund_of_bill_id":"b-1","grand_total":5})", "No Invoice", true, "-5.00",
         "Sale", false, "-0.00"},
        // The bill discount is a part of the total discount, not added to it.
        {R"({"bill_label":"","total_discount":7.5,"bill_discount":7.5})", "", false, "0.00", "", true, "-7.50"},
        {R"({"total_discount":5,"bill_discount":3})", "No Invoice", false, "0.00", "", true, "-5.00"},
        {R"({"bill_discount":3})", "No Invoice", false, "0.00", "", true, "-3.00"},
        {R"({"total_discount":-4})", "No Invoice", false, "0.00", "", false, "-4.00"},
        {R"({"transaction_type":"refund"})", "No Invoice", true, "-0.00", "Refund", false, "-0.00"},
        {R"({"transaction_type":"  "})", "No Invoice", false, "0.00", "  ", false, "-0.00"},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, as the checks below are shared by all the cases.
        SCOPED_TRACE(c.row);
        const CustomerBillHistoryModel row = billRow(c.row);
        EXPECT_EQ(row.title(), QString::fromLatin1(c.title));
        EXPECT_EQ(row.isRefund(), c.refund);
        EXPECT_EQ(row.amountText(), QString::fromLatin1(c.amount));
        EXPECT_EQ(row.typeChip(), QString::fromLatin1(c.chip));
        EXPECT_EQ(row.showsDiscount(), c.discount);
        EXPECT_EQ(row.discountText(), QString::fromLatin1(c.discountText));
    }
    EXPECT_EQ(billRow("{}").dateText(), QStringLiteral("-"));
    // An object in place of a text does not fail this field: it is shown as compact JSON.
    EXPECT_EQ(billRow(R"({"terminal_name":{"till":2}})").terminalText(), QStringLiteral("{\"till\":2}"));
    EXPECT_FALSE(billRow("{}").isRefundOfBill());
}

// A points_in above zero decides the direction, even when points_out is set too; a zero points_in
// gives way to points_out. With neither, the direction is "none" and the plain points value is
// shown with a minus. Points are rounded to whole numbers, so 12.6 reads "+13 pts".
TEST(LoyaltyHistoryTile, DirectionPointsAndLabel)
{
    struct Case
    {
        const char *row;
        const char *direction;
        const char *points;
        // A balance of 0 is still a balance and reads "Bal: 0"; a row without balance_after gives
        // an empty text.
        const char *balance;
        // A txn_type has its underscores turned into spaces and its words capitalised, so "A__B"
        // keeps two spaces. An entry_type is shown as it came, and with neither the label is
        // "Transaction".
        const char *label;
    };
    const Case cases[] = {
        {R"({"points_in":50,"balance_after":120,"txn_type":"EARN_POINTS"})", "in", "+50 pts", "Bal: 120", "Earn Points"},
        {R"({"points_in":0,"points_out":30,"txn_type":"redeem points"})", "out", "-30 pts", "", "Redeem Points"},
        {R"({"points_in":12.6,"points_out":3,"balance_after":0})", "in", "+13 pts", "Bal: 0", "Transaction"},
        {R"({"points":10,"entry_type":"manual"})", "none", "-10 pts", "", "manual"},
        {R"({"txn_type":"A__B"})", "none", "-0 pts", "", "A  B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const LoyaltyHistoryModel row = loyaltyRow(c.row);
        EXPECT_EQ(row.direction(), QString::fromLatin1(c.direction));
        EXPECT_EQ(row.pointsText(), QString::fromLatin1(c.points));
        EXPECT_EQ(row.balanceText(), QString::fromLatin1(c.balance));
        EXPECT_EQ(row.label(), QString::fromLatin1(c.label));
    }
}

// One bad value throws for the whole list rather than dropping its row: in the first page the good
// INV-1 is lost along with the numeric invoice number. The others fail on a number sent as text,
// an unreadable time, and an object where the list should be.
TEST(CustomerHistoryRows, AValueOfTheWrongKindFailsTheWholePage)
{
    for (const char *page : {R"([{"invoice_number":"INV-1"},{"invoice_number":7}])", R"([{"grand_total":"12"}])",
                             R"([{"event_time":"yesterday"}])", R"({"rows":[]})"}) {
        SCOPED_TRACE(page);
        EXPECT_THROW(customerBillHistoryModelFromJson(page), std::exception);
    }
    EXPECT_THROW(loyaltyHistoryModelFromJson(R"([{"points_in":"5"}])"), std::exception);
    // reference_no is the exception to the strict kinds above: it takes any JSON value and gives
    // it back unchanged.
    const auto rows = customerBillHistoryModelFromJson(R"([{"reference_no":[1,2],"customer_id":"c-1"}])");
    // The row was given two fields, yet toJson() writes 19 keys, so fields without a value are
    // written as well.
    EXPECT_EQ(rows.first().toJson().size(), 19u);
    EXPECT_EQ(rows.first().toJson()["reference_no"], Json::parse("[1,2]"));
}

// Tapping a row passes on a bill record built from the row alone, so what the row lacks, such as
// the store id, has to stay unset instead of being filled with a made-up value.
TEST(BillHistoryHandOff, TheBillRecordHoldsWhatTheRowHas)
{
    const BillsModel bill = billRow(R"({"bill_id":"b-9","invoice_number":"INV-9","grand_total":110,
        "event_time":"2026-03-05T10:00:00Z","payment_methods":"Cash, Card","refund_of_bill_id":"b-1",
        "terminal_name":"Till 1","notes":"n","customer_id":"c-1","transaction_type":"refund","total_tax":10,
        "bill_discount":1,"total_discount":2,"subtotal":100,"customer_name":"Asha","bill_label":"x",
        "paid_amount":110,"row_type":"bill","reference_no":"ORD-1"})")
                               .toBillsModel();
    EXPECT_EQ(bill.id, QStringLiteral("b-9"));
    EXPECT_EQ(bill.invoiceNumber, QStringLiteral("INV-9"));
    EXPECT_EQ(bill.grandTotal, Money::fromCents(11000));
    // An assertion, not an expectation, because the next lines read through metadata.
    ASSERT_TRUE(bill.metadata);
    EXPECT_EQ(bill.metadata->paymentMethod, QStringLiteral("Cash, Card"));
    EXPECT_EQ(bill.metadata->refundOfBillId, QStringLiteral("b-1"));
    // The row's reference_no, "ORD-1" here, is not carried over as the order number.
    EXPECT_FALSE(bill.metadata->orderNumber);
    EXPECT_EQ(bill.customerName, QStringLiteral("Asha"));
    EXPECT_FALSE(bill.storeId);
    EXPECT_FALSE(bill.sequenceId);
    // The row's event_time becomes the bill's created_at. The expected value is taken from another
    // row's toJson(), so the check does not depend on how times are written out.
    EXPECT_EQ(bill.toJson()["created_at"], billRow(R"({"event_time":"2026-03-05T10:00:00Z"})").toJson()["event_time"]);
}

class CustomerHistoriesTest : public CustomersFixture
{
protected:
    void SetUp() override
    {
        CustomersFixture::SetUp();
        customerId = addCustomer({{"name", "Asha"}});
    }

    // Bill i is INV-i, made at minute i past ten, so a higher number is a newer bill. The minute
    // comes straight from i, so count must not go above 60.
    void addBills(int count, const QString &customer)
    {
        for (int i = 0; i < count; ++i) {
            // The text is 29 characters with a two-digit minute, plus the closing zero, so 40
            // bytes are enough.
            char at[40];
            std::snprintf(at, sizeof at, "2026-03-05T10:%02d:00.000+00:00", i);
            backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, customer_id, "
                        "transaction_type, is_deleted) VALUES (?, ?, ?, 10, ?, ?, 'sale', 0)",
                        {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), member.storeId,
                         "INV-" + std::to_string(i), at, customer.toStdString()});
        }
    }

    // Stands in for the arguments the history pages get when they are opened from a customer.
    QVariant arguments() const
    {
        return QVariantMap{{"customerId", customerId}, {"customerName", "Asha"}, {"customerPhone", "+919800000001"}};
    }

    // Shows the last row again and again, as scrolling to the bottom would, and lets each load
    // finish first. The ten rounds are fixed, so a pager that goes on asking past the end shows up
    // as too high a request count in the caller instead of an endless loop. A failed ASSERT_TRUE
    // leaves this helper only; the calling test runs on.
    static void readToTheEnd(PagingController &paging)
    {
        paging.ensureFirstPage();
        for (int round = 0; round < 10; ++round) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !paging.isLoadingFirstPage() && !paging.isLoadingNextPage(); }));
            paging.itemShown(paging.count() - 1);
        }
    }

    QString customerId;
};

// A full page of 20 does not tell whether more rows follow, so a second request is needed, and its
// empty answer ends the list. With no bills the first answer is already empty, and one request is
// enough.
TEST_F(CustomerHistoriesTest, TwentyBillsTakeTwoRequestsAndNoneTakeOne)
{
    addBills(20, customerId);
    CustomerBillsHistoryController history(CustomerBillsHistoryService(*client), arguments());
    // Connected before the first page is asked for, so that request is counted too.
    QSignalSpy requests(history.pagingController(), &PagingController::pageRequested);
    readToTheEnd(*history.pagingController());
    EXPECT_EQ(requests.count(), 2);
    EXPECT_EQ(history.pagingController()->count(), 20);
    EXPECT_FALSE(history.pagingController()->firstPageFailed());

    CustomerBillsHistoryController nobody(CustomerBillsHistoryService(*client),
                                          QVariantMap{{"customerId", QString()}});
    QSignalSpy none(nobody.pagingController(), &PagingController::pageRequested);
    readToTheEnd(*nobody.pagingController());
    EXPECT_EQ(none.count(), 1);
    EXPECT_TRUE(nobody.pagingController()->isEmpty());
    // Without a customerName argument the page falls back to a general word.
    EXPECT_EQ(nobody.customerName(), QStringLiteral("Customer"));
}

// Takes one controller through both kinds of failure and back. 25 bills leave five rows for a
// second page, so there is a next page that can fail.
TEST_F(CustomerHistoriesTest, AFailedPageShowsTheErrorStateAndRetryReadsAgain)
{
    addBills(25, customerId);
    CustomerBillsHistoryController history(CustomerBillsHistoryService(*client), arguments());
    PagingController &paging = *history.pagingController();
    paging.ensureFirstPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paging.count() == 20 && !paging.isLoadingFirstPage(); }));

    // The next page fails: the rows stay, with Retry below them.
    // Another store's id: the backend refuses the call.
    TestBackend::Member elsewhere = member;
    elsewhere.storeId = "0b5e6a4c-0000-4000-8000-000000000000";
    openMemberSession(*client, elsewhere, true);
    // Row 19 is the last of the 20 loaded, and showing it asks for the next page.
    paging.itemShown(19);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paging.nextPageFailed(); }));
    EXPECT_EQ(paging.count(), 20);
    EXPECT_FALSE(reports.empty());

    // The first page fails: the error state, not "No Bills Yet".
    history.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paging.firstPageFailed(); }));
    // A failed first page has no rows either, so isEmpty() must stay false, or the screen would
    // tell the customer's history is empty when it could not be read.
    EXPECT_FALSE(paging.isEmpty());
    EXPECT_EQ(paging.count(), 0);

    // Back in the right store, the same controller must recover by refresh() alone.
    openMemberSession(*client, member, true);
    history.refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paging.count() == 20 && !paging.isLoadingFirstPage(); }));
    EXPECT_FALSE(paging.firstPageFailed());
}

TEST_F(CustomerHistoriesTest, ATrueResultFromTheBillReadsAgainFromTheTop)
{
    addBills(3, customerId);
    CustomerBillsHistoryController history(CustomerBillsHistoryService(*client), arguments());
    PagingController &paging = *history.pagingController();
    readToTheEnd(paging);
    ASSERT_EQ(paging.count(), 3);

    // The router is one shared object, so routes and history from other tests are dropped first;
    // the reset at the end does the same for the tests that follow.
    Router::instance().reset();
    Router::instance().setRoutes({RouteEntry{"/here", nullptr, "x.qml", {}, RouteTransition::Fade},
                                  RouteEntry{"/billhistory", nullptr, "x.qml", {}, RouteTransition::Fade}});
    // Gives back() a page to return to once the bill page is closed.
    Router::instance().push(QStringLiteral("/here"));
    // The bill page can close with no result, with false or with true, and only true may cause a
    // new read. It comes last because its reload is not waited for to the end.
    for (const QVariant &result : {QVariant(), QVariant(false), QVariant(true)}) {
        SCOPED_TRACE(result.toString().toStdString());
        // A new spy for each round, so the counts start at zero.
        QSignalSpy requests(&paging, &PagingController::pageRequested);
        history.openBill(0);
        ASSERT_EQ(Router::instance().currentPath(), QStringLiteral("/billhistory"));
        const BillsModel handed = Router::instance().arguments().value<BillsModel>();
        // The newest bill is on top: of INV-0 to INV-2, row 0 is INV-2.
        EXPECT_EQ(handed.invoiceNumber, QStringLiteral("INV-2"));
        Router::instance().back(result);
        // Lets queued work run, so that a wrongly started read would be seen by the zero count
        // below.
        QCoreApplication::processEvents();
        if (result.isValid() && result.toBool()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() >= 1; }));
            // The first argument of pageRequested is the row offset, so 0 means a read from the
            // top.
            EXPECT_EQ(requests.at(0).at(0).toInt(), 0);
        } else {
            EXPECT_EQ(requests.count(), 0);
            EXPECT_EQ(paging.count(), 3);
        }
    }
    Router::instance().reset();
}

// 25 movements come as 20, then 5, then none. The short page does not end the list, the empty one
// does, hence a third request at offset 40.
TEST_F(CustomerHistoriesTest, LoyaltyMovementsPageByPage)
{
    // The membership goes in first, as the movements below refer to it by 'm-1'.
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, created_at) "
                "VALUES ('m-1', ?, ?, 'M-1', '2026-03-05T10:00:00.000+00:00')",
                {member.storeId, customerId.toStdString()});
    for (int i = 0; i < 25; ++i)
        backend.sql("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, txn_type, points_in, "
                    "points_out, balance_after, created_at) VALUES (?, ?, 'm-1', ?, 'EARN_POINTS', 1, 0, ?, "
                    "'2026-03-05T10:00:00.000+00:00')",
                    {"t-" + std::to_string(i), member.storeId, customerId.toStdString(), i + 1});
    LoyaltyHistoryController history(LoyaltyHistoryServices(*client), arguments());
    QSignalSpy requests(history.pagingController(), &PagingController::pageRequested);
    readToTheEnd(*history.pagingController());
    QList<int> offsets;
    for (const auto &request : requests)
        offsets << request.at(0).toInt();
    EXPECT_EQ(offsets, (QList<int>{0, 20, 40}));
    const auto first = history.pagingController()->at(0).value<LoyaltyHistoryModel>();
    // All movements share one created_at, so time cannot order them. The one written last, i = 24
    // with balance 25, must still come first; by id as text "t-9" would lead, with balance 10.
    EXPECT_EQ(first.balanceText(), QStringLiteral("Bal: 25"));
    EXPECT_EQ(history.customerPhone(), QStringLiteral("+919800000001"));
}

} // namespace
