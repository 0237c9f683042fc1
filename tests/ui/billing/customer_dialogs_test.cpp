// The customer picker, the attached customer's details and the discount dialog,
// shown by the application's shell offscreen over a real local backend: they load
// and work without a single QML warning.
#include "core/messenger.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/controllers/customer_selection_controller.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "ui/home/home_backend_fixture.h"

#include <QQuickItem>

namespace orvek::test {
namespace {

using Json = nlohmann::ordered_json;

// Drives the dialogs through a real billing controller: a test opens a sheet, finds its parts by
// object name under the engine's first root object, acts on them by property or method name, and
// then reads the outcome back from the controller.
class CustomerDialogsTest : public HomeBackendFixture
{
protected:
    // The order's services come with the client, which exists once the backend is up.
    void SetUp() override
    {
        HomeBackendFixture::SetUp();
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        options.client = &BackendClient::instance();
        billing = std::make_unique<BillingController>(std::move(options));
    }

    void TearDown() override
    {
        // The controller was given a pointer to the client, so it is destroyed before the base
        // fixture's teardown runs.
        billing.reset();
        HomeBackendFixture::TearDown();
    }

    // Waits for an object of that name to exist, which does not mean it is visible yet. Null once
    // the wait runs out, so callers assert on the result.
    QObject *shown(const char *objectName)
    {
        QObject *found = nullptr;
        waitUntil([&] {
            found = engine->rootObjects().first()->findChild<QObject *>(QString::fromLatin1(objectName));
            return found != nullptr;
        });
        return found;
    }

    // Waits for the object to leave the tree; one that is only hidden would still be found.
    bool gone(const char *objectName)
    {
        return waitUntil([&] {
            return engine->rootObjects().first()->findChild<QObject *>(QString::fromLatin1(objectName)) == nullptr;
        });
    }

    // Takes the rows by value because it stamps the test's store id on each one. Returns them as
    // stored, which is how the tests learn their ids.
    Json insert(const char *table, Json rows)
    {
        for (auto &row : rows)
            row["store_id"] = shop.storeId;
        return awaitTask(BackendClient::instance().from(QString::fromLatin1(table)).insert(rows).select().execute());
    }

    std::unique_ptr<BillingController> billing;
};

TEST_F(CustomerDialogsTest, PickAndRemoveACustomer)
{
    const Json customers = insert("customers", Json::parse(R"([{"name": "Asha", "phone": "+919800000001",
        "email": "asha@example.com", "gstin": "29ABCDE1234F1Z5"}, {"name": null, "phone": "+919800000002"}])"));
    // Needs the id returned by the insert above, so the customers must be stored first.
    insert("loyalty_memberships", Json::array({{{"customer_id", customers[0]["id"]}, {"member_code", "C0042"}}}));
    // Points move only through bills; the test gives the balance straight.
    backend->sql("UPDATE loyalty_memberships SET points_balance = 120, last_activity_at = '2026-01-02T10:00:00.000+00:00' "
                 "WHERE member_code = 'C0042'");

    // The task is kept while the sheet is open and awaited only after the sheet has gone; awaiting
    // it here would leave nobody to tap a row.
    auto picker = showCustomerSheet(billing.get());
    QObject *sheet = shown("customerSelectionSheet");
    ASSERT_TRUE(sheet);
    auto *selection = sheet->property("selection").value<CustomerSelectionController *>();
    ASSERT_TRUE(selection);
    ASSERT_TRUE(waitUntil([&] { return selection->pagingController()->count() == 2; }));
    settle();

    // The "new" tab shows the form; back on "existing" a row is tapped.
    QObject *tabs = sheet->findChild<QObject *>(QStringLiteral("customerTabs"));
    ASSERT_TRUE(tabs);
    tabs->setProperty("currentIndex", 1);
    settle();
    tabs->setProperty("currentIndex", 0);
    settle();
    // Delegates hang in the list's visual tree only.
    auto *list = sheet->findChild<QQuickItem *>(QStringLiteral("customerList"));
    ASSERT_TRUE(list);
    QObject *row = nullptr;
    // The content item may hold children that are not rows, and their order need not follow the
    // list, so the first row is picked by name and index.
    ASSERT_TRUE(waitUntil([&] {
        for (QQuickItem *shownRow : list->property("contentItem").value<QQuickItem *>()->childItems())
            if (shownRow->objectName() == QLatin1String("customerRow") && shownRow->property("index").toInt() == 0)
                row = shownRow;
        return row != nullptr;
    }));
    QMetaObject::invokeMethod(row, "clicked");
    ASSERT_TRUE(gone("customerSelectionSheet"));
    awaitTask(std::move(picker));
    // The row at index 0 is expected to be Asha, the first customer inserted.
    EXPECT_EQ(billing->customer()->customerId().toStdString(), customers[0]["id"].get<std::string>());

    auto details = showSelectedCustomerDialog(billing.get());
    QObject *card = shown("customerDetailsSheet");
    ASSERT_TRUE(card);
    // Four values were seeded for the customer (name, phone, email, gstin) and three for the
    // membership (code, balance, last activity); changing the seed can change these counts.
    EXPECT_EQ(card->property("customerRows").toList().size(), 4);
    EXPECT_EQ(card->property("membershipRows").toList().size(), 3);
    QObject *remove = nullptr;
    // Assigns and tests in one step, since the button may be created later than its card.
    ASSERT_TRUE(waitUntil([&] { return (remove = card->findChild<QObject *>(QStringLiteral("removeCustomerButton"))); }));
    QMetaObject::invokeMethod(remove, "clicked");
    awaitTask(std::move(details));
    EXPECT_TRUE(billing->customer()->customerId().isEmpty());

    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

TEST_F(CustomerDialogsTest, ApplyADiscount)
{
    // One tea at 100 gives a discount of 10 and a total of 100 - 10 = 90, whether the 10 typed
    // below is read as an amount or as a percentage.
    billing->loadOrderItems({ProductModel::fromJson(
        Json{{"id", "tea"}, {"name", "Tea"}, {"price", 100}, {"quantity", 1}, {"line_id", "line-1"}})});
    billing->discount()->showOptions();
    QObject *dialog = shown("discountDialog");
    ASSERT_TRUE(dialog);
    QObject *value = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (value = dialog->findChild<QObject *>(QStringLiteral("discountValue"))); }));
    settle();
    value->setProperty("text", "10");
    QMetaObject::invokeMethod(dialog->findChild<QObject *>(QStringLiteral("applyDiscountButton")), "clicked");
    ASSERT_TRUE(gone("discountDialog"));
    EXPECT_DOUBLE_EQ(billing->amounts()->discount().toDouble(), 10);
    EXPECT_DOUBLE_EQ(billing->amounts()->grandTotal().toDouble(), 90);
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
