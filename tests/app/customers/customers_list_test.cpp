// The customers list against a real local backend: the search debounce, paging
// to the empty page, and the reload after a delete.
#include "customers_fixture.h"

#include "customers/screens/customers/controllers/customers_controller.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

// The test itself asks for each page, through ensureFirstPage, itemShown or an action that
// refreshes, because no view is attached to the paging controller.
class CustomersListTest : public CustomersFixture
{
protected:
    void SetUp() override
    {
        CustomersFixture::SetUp();
        controller = std::make_unique<CustomersController>(CustomerService(*client));
    }

    void TearDown() override
    {
        // The controller goes first, as its service was built on the client that the base fixture
        // looks after.
        controller.reset();
        CustomersFixture::TearDown();
    }

    QStringList shownNames()
    {
        QStringList names;
        for (int row = 0; row < list().pagingController()->count(); ++row)
            names << list().pagingController()->at(row).value<CustomerModel>().nameText();
        return names;
    }

    // A wait that runs out marks the test as failed but returns only from this helper, so the
    // caller goes on. ASSERT_TRUE also needs the helper to return void.
    void waitForIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !list().pagingController()->isLoadingFirstPage() && !list().pagingController()->isLoadingNextPage();
        }));
    }

    std::unique_ptr<CustomersController> controller;
    CustomersController &list() { return *controller; }
};

TEST_F(CustomersListTest, ThreeQuickKeystrokesRefreshOnce400msAfterTheLast)
{
    addCustomer({{"name", "Asha Rao"}});
    addCustomer({{"name", "Bala"}, {"email", "asha.b@example.com"}});
    addCustomer({{"name", "Chitra"}});
    list().pagingController()->ensureFirstPage();
    waitForIdle();
    ASSERT_EQ(shownNames().size(), 3);

    QSignalSpy requests(list().pagingController(), &PagingController::pageRequested);
    QElapsedTimer sinceLastKey;
    // The timer restarts with each key, so the 400 ms below count from "ash" and not from "a".
    for (const char *typed : {"a", "as", "ash"}) {
        list().onSearchChanged(QString::fromLatin1(typed));
        sinceLastKey.start();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() >= 1; }, 5000));
    EXPECT_GE(sinceLastKey.elapsed(), 400);
    waitForIdle();
    EXPECT_EQ(requests.count(), 1); // the refresh; the page after it waits for the list to scroll
    EXPECT_EQ(requests.at(0).at(0).toInt(), 0);
    // Bala is found through the email, which holds "ash"; Chitra matches in neither field.
    EXPECT_EQ(shownNames(), (QStringList{"Asha Rao", "Bala"}));

    // Clearing the search lists everyone again.
    requests.clear();
    list().onSearchChanged(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.count() >= 1; }, 5000));
    waitForIdle();
    EXPECT_EQ(shownNames().size(), 3);
}

TEST_F(CustomersListTest, FortyFiveCustomersTakeFourPages)
{
    Json rows = Json::array();
    // Padding to two digits gives C00 to C44, so the names sort as text in the order of their
    // numbers.
    for (int i = 0; i < 45; ++i)
        rows.push_back({{"name", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()}});
    insert("customers", rows);
    QSignalSpy requests(list().pagingController(), &PagingController::pageRequested);
    list().pagingController()->ensureFirstPage();
    // Ten rounds are more than the list needs. The count grows 20, 40, 45, and the request at 60
    // comes back empty; the rounds after it must ask for nothing more.
    for (int round = 0; round < 10; ++round) {
        waitForIdle();
        list().pagingController()->itemShown(list().pagingController()->count() - 1);
    }
    waitForIdle();
    QList<int> offsets;
    for (const auto &request : requests)
        offsets << request.at(0).toInt();
    // Offsets step by the page size and not by the rows received: after the short third page the
    // next one is 60, not 45.
    EXPECT_EQ(offsets, (QList<int>{0, 20, 40, 60}));
    EXPECT_EQ(list().pagingController()->count(), 45);
}

TEST_F(CustomersListTest, ADeleteReloadsAndAFailedOneChangesNothing)
{
    const QString asha = addCustomer({{"name", "Asha"}});
    addCustomer({{"name", "Bala"}});
    list().pagingController()->ensureFirstPage();
    waitForIdle();

    // The spy starts after the first page has loaded, so it counts only what the delete sets off.
    QSignalSpy requests(list().pagingController(), &PagingController::pageRequested);
    EXPECT_TRUE(awaitTask(list().deleteCustomer(asha)));
    waitForIdle();
    EXPECT_GE(requests.count(), 1);
    EXPECT_EQ(shownNames(), QStringList{"Bala"});

    requests.clear();
    // An empty id makes the delete fail; no page is requested and Bala's row stays.
    EXPECT_FALSE(awaitTask(list().deleteCustomer(QString())));
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(customerCount(), 1);
}

} // namespace
