// The cashier role every new store starts with, on the application's own parts:
// the owner adds a cashier on the users screen's call, the cashier signs in with
// the store's phone and their own PIN, and sells at the counter and at a table.
// What the role does not allow (a discount) is refused on the screen with the
// permission named, and by the backend.
#include "e2e/signin/signin_e2e_fixture.h"

#include "people/controllers/permission_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "restaurant/screens/restaurant/controllers/restaurant_controller.h"
#include "restaurant/models/table_list_model.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/test_http.h"

namespace orvek::test {
namespace {

// Each test starts with the cashier signed in on home, one product in the catalogue and one free
// table on the floor. The owner's work in SetUp goes through calls and SQL, so the only member who
// signs in on the screens is the cashier.
class DefaultCashierTest : public SigninE2ETest
{
protected:
    // Six digits, the length the PIN entry needs before it calls the backend.
    static constexpr auto kCashierPin = "246813";

    void SetUp() override
    {
        SigninE2ETest::SetUp();
        // The store as onboarding leaves it: its roles, taxes, payment methods and drawer.
        backend->addStoreDefaults(member.storeId);
        // The role is looked up by its code among the store's own roles, so the defaults have to
        // be in first: without them the subquery finds no row and the member's role becomes null.
        backend->sql("UPDATE store_members SET role_id = (SELECT id FROM store_roles WHERE store_id = ? "
                     "AND code = 'owner') WHERE id = ?",
                     {member.storeId, member.memberId});
        auto owner = backend->clientFor(member);
        // The role is given by its code, "cashier", not by a row id. The answer is the new
        // member's id as a bare JSON string, kept to recognise the cashier's lock on the table
        // later.
        const HttpResult cashier = owner->post("/rest/v1/rpc/create_store_member", {{"p_display_name", "Kiran"},
                                                                                    {"p_store_role_id", "cashier"},
                                                                                    {"p_pin", kCashierPin}});
        ASSERT_EQ(cashier.status, 200) << cashier.body.toStdString();
        cashierId = cashier.json().get<std::string>();
        // The only product of the store: SetUp waits for a catalogue of exactly one, and the
        // counter sale takes the first. Its price of 30 is the total the bill must show.
        ASSERT_EQ(owner->post("/rest/v1/products", {{"store_id", member.storeId}, {"name", "Masala Tea"}, {"price", 30},
                                                    {"barcode", "100"}})
                      .status,
                  201);
        // RETURNING hands back the inserted row, so the table below is tied to the id the database
        // really holds.
        const std::string floor = backend->sql("INSERT INTO restaurant_floors (id, store_id, name, is_active, "
                                               "created_at) VALUES (?, ?, 'Ground', 1, '2024-01-01') RETURNING id",
                                               {std::string("f1000000-0000-4000-8000-000000000001"), member.storeId})
                                      .front()["id"]
                                      .get<std::string>();
        tableId = "f2000000-0000-4000-8000-000000000001";
        // The table starts as 'free', so the 'locked' found after opening it can only come from
        // the opening.
        backend->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, x, y) "
                     "VALUES (?, ?, ?, 'T1', 'T1', 4, 'free', 100, 100)",
                     {tableId, member.storeId, floor});

        // The phone has to be stored before the login page is used, because only the PIN is typed
        // there. The cashier was created without a phone, so the store's phone and this PIN
        // together find the member.
        awaitTask(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kCashierPin);
        ASSERT_EQ(Router::instance().paths(), QStringList{"/home"}) << Messenger::instance().history().join(" | ").toStdString();
        permissions = ControllerRegistry::instance().find<PermissionController>();
        ASSERT_NE(permissions, nullptr);
        // The rights may arrive after home is shown. Waiting for one the cashier holds means that
        // a later refusal comes from the role, not from flags still loading.
        ASSERT_TRUE(waitUntil([&] { return permissions->isAllowed("pos.sale"); }));
        billing = ControllerRegistry::instance().find<BillingController>();
        ASSERT_NE(billing, nullptr);
        // Starts the sales screen as its page would. The wait after it lets the tests call first()
        // on the products without meeting an empty list.
        billing->getDatasFromArguments();
        ASSERT_TRUE(waitUntil([&] { return billing->catalogue()->catalogueProducts().size() == 1; }));
    }

    // Gives an empty string when nothing was shown, since last() may not be called on an empty
    // list.
    QString lastMessage() const
    {
        const QStringList shown = Messenger::instance().history();
        return shown.isEmpty() ? QString() : shown.last();
    }

    std::string cashierId;
    std::string tableId;
    PermissionController *permissions = nullptr;
    BillingController *billing = nullptr;
};

TEST_F(DefaultCashierTest, SellsAtTheCounterWithoutGivingADiscount)
{
    // The tap adds its line asynchronously, so the test waits for the cart to hold it before going
    // on to discounts and payment.
    billing->entry()->tapProduct(billing->catalogue()->catalogueProducts().first().id.value_or(QString()));
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 1; }));

    // A discount is the owner's to give: refused, and the screen says which right it needs.
    billing->discount()->showOptions();
    // The screen names the right in words, while the backend's refusal further down carries its
    // code, pos.discount.apply.
    ASSERT_TRUE(waitUntil([&] { return lastMessage().contains("Sales: discount apply"); })) << lastMessage().toStdString();
    // Entering a discount directly, past the options, is refused as well. The amount must stay 0,
    // or the bill below would not come to 30.
    EXPECT_FALSE(billing->discount()->applyEntry(true, QStringLiteral("50")));
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 0.0);

    awaitTask(billing->checkout()->open());
    ASSERT_EQ(Router::instance().currentPath(), BillCheckout::paymentViewFile())
        << lastMessage().toStdString();
    // The payment page opens before its methods are in, so an empty list means something only once
    // loading has ended.
    ASSERT_TRUE(waitUntil([&] { return !billing->payment()->isPaymentMethodsLoading(); }));
    ASSERT_FALSE(billing->payment()->paymentMethods().isEmpty()) << "the store's methods are listed for the cashier";
    EXPECT_TRUE(permissions->isAllowed("pos.final_bill")) << "Bill Now is open at a table too";
    // One tap on the first method is enough: it adds a single payment line, no amount is typed,
    // and printing becomes possible.
    billing->payment()->tapPaymentMethod(0);
    ASSERT_EQ(billing->payment()->paymentLines().size(), 1);
    ASSERT_TRUE(billing->payment()->isPrintEnabled()) << billing->payment()->paymentProblem().toStdString();
    ASSERT_TRUE(billing->payment()->validatePayments());
    awaitTask(billing->checkout()->printBill());

    // One tea at 30 with no discount gives a grand total of 30 and a total discount of 0, in
    // exactly one bill.
    const auto bills = backend->sql("SELECT grand_total, total_discount, user_id FROM bills");
    ASSERT_EQ(bills.size(), 1u) << Messenger::instance().history().join(" | ").toStdString();
    EXPECT_EQ(bills[0]["grand_total"].get<double>(), 30.0);
    EXPECT_EQ(bills[0]["total_discount"].get<double>(), 0.0);
    // Printing ends the sale back on home, with neither the payment page nor the sales page left
    // in the stack.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});

    // Nor does the backend take a discount from the cashier's session.
    auto cashier = backend->anonymousClient();
    // A plain client carrying the cashier's own token goes round the screen's checks, so the
    // refusal that follows is the backend's.
    cashier->setToken(storedValues().value("access_token"));
    const Json cash = {{"line_no", 1}, {"method_id", "m-cash"}, {"method_code", "cash"}, {"method_name", "Cash"},
                       {"paid_amount", 15.0},
                       {"details", {{"tendered_amount", 15.0}, {"change_amount", 0.0}, {"denominations", Json::array()}}}};
    // The line itself is undiscounted. The 15 taken off stands on the bill, in bill_discount and
    // total_discount.
    const Json line = {{"product_id", nullptr}, {"quantity", 1}, {"unit_price", 30.0}, {"tax", 0.0}, {"discount", 0.0},
                       {"product_name", "Masala Tea"}, {"cost", 30.0}, {"send_to_kitchen", false},
                       {"metadata", {{"unit", "qty"}, {"price", 30.0}, {"table_name", "-"}}}};
    // The figures agree with each other: subtotal 30 less a bill discount of 15 leaves 15, which
    // is what the cash line pays. That leaves the missing right, not the arithmetic, as the ground
    // for refusal.
    const HttpResult refused = cashier->post(
        "/functions/v1/create_bill_and_render",
        {{"store_id", member.storeId}, {"print_mode", {"print"}}, {"printer_kind", "bill"}, {"printer_version", 2},
         {"bill", {{"bill_date", "2026-03-05T10:15:00.000+05:30"}, {"grand_total", 15.0}, {"total_tax", 0.0},
                   {"bill_discount", 15.0}, {"total_discount", 15.0}, {"subtotal", 30.0}, {"notes", ""}}},
         {"items", Json::array({line})},
         {"payments", {{"total_paid_amount", 15.0}, {"round_off_amount", 0}, {"lines", Json::array({cash})}}}});
    EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
    EXPECT_NE(refused.body.indexOf("pos.discount.apply"), -1);
    // The one bill is still the counter sale's, so the refused call wrote none.
    EXPECT_EQ(backend->sql("SELECT 1 FROM bills").size(), 1u);
}

TEST_F(DefaultCashierTest, OpensATableFromTheBoard)
{
    auto *board = ControllerRegistry::instance().find<RestaurantController>();
    ASSERT_NE(board, nullptr);
    // The floors load asynchronously. The single row waited for is T1, the table SetUp inserted.
    board->fetchFloors();
    ASSERT_TRUE(waitUntil([&] { return board->tables()->rowCount() == 1; }));
    // Opening locks the table for the cashier in the backend; the sales screen follows.
    board->selectTable(QString::fromStdString(tableId), QStringLiteral("Ground"));
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentPath() == "/billing"; }))
        << lastMessage().toStdString();
    // Read from the database rather than the board, so the lock is known to be stored, and under
    // the cashier's member id rather than the owner's.
    const auto row = backend->sql("SELECT status, locked_by_member_id FROM restaurant_tables WHERE id = ?", {tableId});
    EXPECT_EQ(row.front()["status"], "locked");
    EXPECT_EQ(row.front()["locked_by_member_id"], cashierId);
    // Leaving the sales screen must also end the board's opening state. Waiting for both keeps the
    // test from finishing while that work still runs.
    Router::instance().back(QVariant());
    ASSERT_TRUE(waitUntil([&] { return Router::instance().currentPath() == "/home" && !board->isOpeningTable(); }));
}

} // namespace
} // namespace orvek::test
