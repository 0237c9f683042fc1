// The sales screen's customer picker against a real local backend: pages of
// customers, the search debounce, attaching, and the inline create.
#include "customers_fixture.h"

#include "core/registry.h"
#include "sales/screens/billing/controllers/customer_selection_controller.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "support/timer_barrier.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <memory>

using namespace orvek;
using namespace orvek::test;

namespace {

// Each test gets a new picker tied to a new billing. The helpers drive its paging controller the
// way the list on screen does and wait on its loading flags.
class CustomerPickerTest : public CustomersFixture
{
protected:
    void SetUp() override
    {
        CustomersFixture::SetUp();
        picker = std::make_unique<CustomerSelectionController>(CustomerService(*client));
        picker->setBilling(&makeBilling());
    }

    void TearDown() override
    {
        // The picker goes first, while the billing it points to and the client behind its service
        // are still there. The registry is shared between tests, so it is emptied as well.
        picker.reset();
        ControllerRegistry::instance().clear();
        CustomersFixture::TearDown();
    }

    // Customers "C<from>" up to "C<to - 1>".
    void addCustomers(int from, int to)
    {
        Json rows = Json::array();
        // The number is padded to two digits so that name order is also number order, "C09" before
        // "C10". This holds up to C99.
        for (int i = from; i < to; ++i)
            rows.push_back({{"name", QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')).toStdString()}});
        // With from equal to to there is nothing to add, as in the first case of the paging test.
        if (!rows.empty())
            insert("customers", rows);
    }

    PagingController &pages() { return *picker->pagingController(); }

    // Waits for a running load, not for a search delay that has yet to start one. A test that has
    // just typed must first let that delay pass.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pages().isLoadingFirstPage() && !pages().isLoadingNextPage(); }));
    }

    // Scrolls to the end of the list as a person would, one shown row at a time.
    void scrollToEnd()
    {
        pages().ensureFirstPage();
        settle();
        // The next key is gone once an empty page has come back, which ends the loop.
        while (pages().nextPageKey()) {
            pages().itemShown(pages().count() - 1);
            settle();
        }
    }

    QString nameAt(int row) { return pages().at(row).value<CustomerModel>().nameText(); }

    std::unique_ptr<CustomerSelectionController> picker;
};

// The keys are row offsets in steps of 20, and the last read is the one that finds nothing. 45
// customers fill rows 0 to 44, so offset 40 gives five rows and offset 60 gives none.
TEST_F(CustomerPickerTest, PagesOfTwentyEndWithAnEmptyRead)
{
    struct Case
    {
        int customers;
        QList<int> keys;
    };
    const Case cases[] = {{0, {0}}, {20, {0, 20}}, {45, {0, 20, 40, 60}}};
    int seeded = 0;
    for (const Case &c : cases) {
        // Customers stay from case to case, so just the difference is added: none, then 0 to 19,
        // then 20 to 44.
        addCustomers(seeded, c.customers);
        seeded = c.customers;
        // Starts the list over, so the keys below belong to this case alone.
        picker->refresh();
        scrollToEnd();
        EXPECT_EQ(pages().pageKeys(), c.keys) << c.customers << " customers";
        EXPECT_EQ(pages().count(), c.customers);
        EXPECT_EQ(pages().isEmpty(), c.customers == 0);
    }
    EXPECT_EQ(nameAt(44), QStringLiteral("C44"));
}

TEST_F(CustomerPickerTest, TypingReloadsOnce400msAfterTheLastKeystroke)
{
    addCustomer({{"name", "Asha"}});
    addCustomer({{"name", "Bala"}});
    pages().ensureFirstPage();
    settle();
    // Connected after the first page has loaded, so it counts the reads caused by typing.
    QSignalSpy requests(&pages(), &PagingController::pageRequested);

    // For every read, how long after the latest keystroke it started. The clock
    // starts before the keystroke, so it never reads less than the real wait.
    QElapsedTimer sinceLastKeystroke;
    QList<qint64> readDelays;
    // Ties the connection below to this test. It is declared after the clock and the list that the
    // lambda uses, so it is destroyed, and the connection with it, before they are.
    QObject context;
    QObject::connect(&pages(), &PagingController::pageRequested, &context,
                     [&] { readDelays << sinceLastKeystroke.elapsed(); });
    constexpr auto debounce = CustomerSelectionController::searchDebounce;
    auto type = [&](const char *text) {
        sinceLastKeystroke.start();
        picker->setSearchText(QString::fromLatin1(text));
    };

    type("A");
    type("As"); // no turn of the event loop between these two
    ASSERT_TRUE(passTimersDueWithin(debounce / 2)); // part of the wait goes by, the event loop running
    // Only a machine stalled past the debounce has read already; the wait is never shorter.
    const qsizetype readsBefore = requests.size();
    type("Ash"); // while the wait runs: it starts again
    ASSERT_TRUE(passTimersDueWithin(debounce));
    EXPECT_EQ(requests.size(), readsBefore + 1) << "one read for the keystrokes within one wait";
    // Covers a read made early on a stalled machine too: however many there were, none may start
    // sooner than the full wait after the latest keystroke.
    for (const qint64 delay : readDelays)
        EXPECT_GE(delay, debounce.count());
    settle();
    ASSERT_EQ(pages().count(), 1);
    EXPECT_EQ(nameAt(0), QStringLiteral("Asha"));

    picker->setSearchText(QString());
    // The limit is wide to allow for a slow machine; the wait ends as soon as the read starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == readsBefore + 2; }, 20000));
    settle();
    EXPECT_EQ(pages().count(), 2) << "clearing the search lists everyone again";
}

// Bala is added first but the list is in name order, so Asha is row 0 and Bala row 1. Comparing
// ids shows that the row index was looked up in the sorted list.
TEST_F(CustomerPickerTest, ATappedRowIsAttached)
{
    const QString bala = addCustomer({{"name", "Bala"}, {"phone", "+919800000002"}});
    addCustomer({{"name", "Asha"}});
    pages().ensureFirstPage();
    settle();
    picker->selectCustomer(1);
    EXPECT_EQ(billing->customer()->customerId(), bala);
    ASSERT_TRUE(billing->customer()->selectedCustomer());
    EXPECT_EQ(billing->customer()->selectedCustomer()->phone, QStringLiteral("+919800000002"));
}

// Adds the create form to the picker's fixture. createAndAttach() takes no form as an argument, so
// the tests fill in the one registered here. The base TearDown clears the registry, and form must
// not be used after that.
class InlineCreateTest : public CustomerPickerTest
{
protected:
    void SetUp() override
    {
        CustomerPickerTest::SetUp();
        form = ControllerRegistry::instance().put(new CreateCustomerController(*client));
    }

    CreateCustomerController *form = nullptr;
};

TEST_F(InlineCreateTest, AttachesTheCustomerJustCreatedByItsId)
{
    // "Aasha Rao" contains "asha" and sorts before "Asha". Looking the new customer up by name and
    // taking the first hit would attach this one instead.
    const QString namesake = addCustomer({{"name", "Aasha Rao"}});
    pages().ensureFirstPage();
    settle();
    // Set up after the list has settled, so the one request expected below is the reload that
    // follows the create.
    QSignalSpy requests(&pages(), &PagingController::pageRequested);
    form->setName(QStringLiteral("Asha"));
    form->phoneController()->setText(QStringLiteral("9800000001"));

    ASSERT_TRUE(awaitTask(picker->createAndAttach()));
    EXPECT_NE(billing->customer()->customerId(), namesake);
    ASSERT_TRUE(billing->customer()->selectedCustomer());
    EXPECT_EQ(billing->customer()->selectedCustomer()->id, billing->customer()->customerId());
    EXPECT_EQ(billing->customer()->selectedCustomer()->name, QStringLiteral("Asha"));
    EXPECT_EQ(billing->customer()->customerNames().value(billing->customer()->customerId()).toString(), QStringLiteral("Asha"));
    EXPECT_TRUE(form->name().isEmpty()) << "the form is cleared for the next customer";
    EXPECT_EQ(requests.size(), 1) << "the list is read again and shows the new customer";
    settle();
    EXPECT_EQ(pages().count(), 2);
}

// The first two cases stop at the form's own checks and show no toast. The third passes them and
// is refused for its phone: the national number 9800000001 is the stored +919800000001. In all
// three nothing is attached or stored.
TEST_F(InlineCreateTest, ABadFormOrAUsedPhoneAttachesNothing)
{
    addCustomer({{"name", "Asha"}, {"phone", "+919800000001"}});
    struct Case
    {
        const char *name;
        const char *national;
        const char *toast; // the last toast, or nothing new
    };
    const Case cases[] = {
        {"", "9800000002", nullptr},                                  // no name: the field says so
        {"Bala", "98", nullptr},                                      // too short a number
        {"Bala", "9800000001", "This customer already exists"},       // the store has this phone
    };
    for (const Case &c : cases) {
        // Toasts add up in a shared history, so it is emptied to leave just those of this case.
        Messenger::instance().clearHistory();
        form->setName(QString::fromLatin1(c.name));
        form->phoneController()->setText(QString::fromLatin1(c.national));
        EXPECT_FALSE(awaitTask(picker->createAndAttach())) << c.name << " " << c.national;
        EXPECT_TRUE(billing->customer()->customerId().isEmpty());
        EXPECT_EQ(customerCount(), 1);
        EXPECT_EQ(form->phoneController()->text(), QString::fromLatin1(c.national)) << "the typed values stay";
        if (c.toast)
            EXPECT_EQ(toasts(), QStringList{QString::fromLatin1(c.toast)});
        else
            EXPECT_TRUE(toasts().isEmpty());
    }
}

} // namespace
