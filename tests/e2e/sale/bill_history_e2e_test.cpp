// A sold bill found again: the bills list, its receipt, a refund of one line
// through the sales screen, and the list read again with the refund on top; and
// an edit that keeps the bill's id and number. The application's own parts
// against the local backend; only the views are absent.
#include "e2e/signin/signin_e2e_fixture.h"

#include "people/controllers/permission_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "sales/screens/billhistory/controllers/billhistory_controller.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/bills/controllers/bills_controller.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"

#include <map>

namespace orvek::test {
namespace {

// Each test starts with a member signed in at /home, two products on sale and cash as the store's
// payment method. No view exists to enter the sales screen, so the tests call
// getDatasFromArguments themselves whenever that screen is opened.
class BillHistoryE2ETest : public SigninE2ETest
{
protected:
    void SetUp() override
    {
        SigninE2ETest::SetUp();
        // The role is granted before the PIN is typed, so the rights loaded after sign-in already
        // hold these four.
        grantRole(member, {"pos.sale", "pos.invoice.view", "pos.refund_invoice", "pos.invoice.edit"});
        // The phone is stored before /login opens, since only the PIN is typed there.
        awaitTask(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kPin);
        ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});
        // The sales screen checks the member's rights, as the home view loads them.
        auto *permissions = ControllerRegistry::instance().find<PermissionController>();
        ASSERT_NE(permissions, nullptr);
        ASSERT_TRUE(waitUntil([&] { return permissions->isAllowed("pos.sale"); }));
        auto &client = BackendClient::instance();
        Json rows = Json::parse(R"([{"name": "Masala Tea", "price": 30, "barcode": "100"},
                                    {"name": "Butter Bun", "price": 12.5, "barcode": "200"}])");
        // The literal names no store, so each row is given the member's before the insert.
        for (auto &row : rows)
            row["store_id"] = member.storeId;
        // The insert hands back the stored rows, and their ids are kept by name for the taps in
        // the tests.
        for (const auto &stored : awaitTask(client.from("products").insert(rows).select().execute()))
            productIds[stored["name"].get<std::string>()] = QString::fromStdString(stored["id"].get<std::string>());
        // The method's id is looked up by its code. Without a cash row in the master table this
        // would insert nothing, and payInCash would find no method to tap.
        backend->sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order) "
                     "SELECT 'row-cash', ?, id, 1 FROM payment_methods_master WHERE code = 'cash'",
                     {member.storeId});
        billing = ControllerRegistry::instance().find<BillingController>();
        ASSERT_NE(billing, nullptr);
        billing->getDatasFromArguments();
        // The catalogue fills in the background; a tap before both products are there could find
        // nothing to sell.
        ASSERT_TRUE(waitUntil([&] { return billing->catalogue()->catalogueProducts().size() == 2; }));
    }

    // Pays the whole order in cash, for a sale, a refund or an edit alike. The checkout has to be
    // open before a method is tapped. A failed assertion here leaves only this helper, and the
    // test goes on to its own checks.
    void payInCash()
    {
        awaitTask(billing->checkout()->open());
        for (int i = 0; i < billing->payment()->paymentMethods().size(); ++i)
            if (billing->payment()->paymentMethods()[i].code == QLatin1String("cash"))
                billing->payment()->tapPaymentMethod(i);
        ASSERT_TRUE(billing->payment()->isPrintEnabled()) << billing->payment()->paymentProblem().toStdString();
        awaitTask(billing->checkout()->printBill());
    }

    // The list as its view opens it, then the bill of the row.
    BillhistoryController *openRow(BillsController *&list, int row)
    {
        // The list goes back to the caller through the reference, because a test reads it again
        // after paying. A null result means that a controller was not found or a wait ran out.
        list = ControllerRegistry::instance().find<BillsController>();
        if (!list)
            return nullptr;
        list->pagingController()->ensureFirstPage();
        // The row must exist before it is opened: row 0 needs a count of at least 1.
        if (!waitUntil([&] { return list->pagingController()->count() > row; }))
            return nullptr;
        list->openBill(row);
        if (!waitUntil([&] { return Router::instance().currentPath() == QStringLiteral("/billhistory"); }))
            return nullptr;
        auto *detail = ControllerRegistry::instance().find<BillhistoryController>();
        // Lines, payments and the rendered receipt are each waited for, so the caller can read the
        // preview at once.
        if (!detail
            || !waitUntil([&] { return detail->linesLoaded() && !detail->payments().isEmpty() && !detail->isRendering(); }))
            return nullptr;
        return detail;
    }

    // Found in the registry by SetUp; the fixture never deletes it.
    BillingController *billing = nullptr;
    std::map<std::string, QString> productIds;
};

// Sells tea at 30 and a bun at 12.5, then refunds the bun alone. The refund is stored as a bill of
// its own beside the first.
TEST_F(BillHistoryE2ETest, ARefundOfOneLineFromTheBillsListComesBackOnTop)
{
    billing->entry()->tapProduct(productIds["Masala Tea"]);
    billing->entry()->tapProduct(productIds["Butter Bun"]);
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 2; }));
    payInCash();
    // On failure the messages shown to the cashier are printed, which usually tell why no bill was
    // stored.
    ASSERT_EQ(backend->sql("SELECT COUNT(*) AS n FROM bills").front()["n"], 1)
        << Messenger::instance().history().join(" | ").toStdString();

    // Kept and not awaited, as the test goes on while the list is open and closes it with
    // back(true) at the end.
    auto listRoute = Router::instance().toNamed(QStringLiteral("/bills"));
    BillsController *list = nullptr;
    BillhistoryController *detail = openRow(list, 0);
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->receiptPreview().contains(QStringLiteral("Butter Bun")));

    // The refund opens once the bill's earlier refunds are read.
    detail->refund();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == QStringLiteral("/billing"); }))
        << Router::instance().currentPath().toStdString();
    billing->getDatasFromArguments();
    // Both sold lines come back, and only what is toggled next counts towards the refund.
    ASSERT_TRUE(waitUntil([&] { return billing->context()->isRefund() && billing->lines()->items().size() == 2; }));
    // Found by name, so the test doesn't depend on the order in which the lines were loaded.
    const auto bun = std::find_if(billing->lines()->items().begin(), billing->lines()->items().end(),
                                  [](const ProductModel &line) { return line.nameText() == "Butter Bun"; });
    ASSERT_NE(bun, billing->lines()->items().end());
    billing->refund()->toggle(*bun);
    // 12.5 is the bun alone; with the tea it would be 42.5.
    EXPECT_EQ(billing->refund()->refundTotal().toDouble(), 12.5);
    payInCash();

    // The sales screen, the payment screen and the bill view closed; the list read again.
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentPath() == QStringLiteral("/bills"); }))
        << Router::instance().paths().join(",").toStdString();
    // Nothing in the test asks the list to reload, so a second row shows that closing the screens
    // did.
    ASSERT_TRUE(waitUntil([&] { return list->pagingController()->count() == 2; }))
        << list->pagingController()->count() << " rows shown, "
        << backend->sql("SELECT COUNT(*) AS n FROM bills").front()["n"].dump() << " stored; "
        << Messenger::instance().history().join(" | ").toStdString();
    const QVariantMap top = list->pagingController()->at(0).toMap();
    EXPECT_EQ(top.value("isRefund"), true);
    const auto refund = backend->sql("SELECT grand_total, transaction_type FROM bills WHERE transaction_type = 'refund'");
    ASSERT_EQ(refund.size(), 1u);
    // The refund's total is stored as a positive 12.5; the transaction type tells it from a sale.
    EXPECT_EQ(refund.front()["grand_total"].get<double>(), 12.5);
    Router::instance().back(true);
}

// Pays a bill of 30, adds a bun through edit and pays again. The stored bill must be changed in
// place.
TEST_F(BillHistoryE2ETest, AnEditKeepsTheBillsIdAndNumber)
{
    billing->entry()->tapProduct(productIds["Masala Tea"]);
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 1; }));
    payInCash();
    // Read before the edit, to be compared with what is stored after it.
    const auto before = backend->sql("SELECT id, invoice_number FROM bills");
    ASSERT_EQ(before.size(), 1u);

    auto listRoute = Router::instance().toNamed(QStringLiteral("/bills"));
    BillsController *list = nullptr;
    BillhistoryController *detail = openRow(list, 0);
    ASSERT_NE(detail, nullptr);
    // Edit is offered once all it starts from is read, as its button waits to be enabled.
    ASSERT_TRUE(waitUntil([&] { return detail->editReady(); }));
    detail->edit();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == QStringLiteral("/billing"); }))
        << Router::instance().currentPath().toStdString();
    billing->getDatasFromArguments();
    // The old line must be loaded before the bun is tapped, or the count of 2 below could be
    // reached with other lines.
    ASSERT_TRUE(waitUntil([&] { return billing->context()->isEdit() && billing->lines()->items().size() == 1; }));
    billing->entry()->tapProduct(productIds["Butter Bun"]);
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 2; }));
    payInCash();

    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentPath() == QStringLiteral("/bills"); }))
        << Router::instance().paths().join(",").toStdString();
    const auto after = backend->sql("SELECT id, invoice_number, grand_total FROM bills");
    // Still one row: an edit saved as a new bill would make it two.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after.front()["id"], before.front()["id"]);
    EXPECT_EQ(after.front()["invoice_number"], before.front()["invoice_number"]);
    // 30 for the tea and 12.5 for the added bun.
    EXPECT_EQ(after.front()["grand_total"].get<double>(), 42.5);
    // The tea's line must not be stored twice; added again beside the old one, it would make
    // three.
    EXPECT_EQ(backend->sql("SELECT COUNT(*) AS n FROM bill_line_items").front()["n"], 2);
    // Cash tapped again on the edit: the cash the bill was paid pays the rest on its line.
    const auto paid = backend->sql("SELECT method, amount FROM payments");
    ASSERT_EQ(paid.size(), 1u);
    // One payment of 42.5, not the first 30 with a second row of 12.5.
    EXPECT_EQ(paid.front()["amount"].get<double>(), 42.5);
    Router::instance().back(true);
}

} // namespace
} // namespace orvek::test
