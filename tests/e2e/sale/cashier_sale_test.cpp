// A cashier's whole sale on the application's own parts: signed in with the PIN
// against the local backend, the sales controller the home screen registers, a
// catalogue and a loyalty member stored in the backend, and a receipt printer on
// a real socket. Only the views are absent; the test presses what they would.
#include "e2e/signin/signin_e2e_fixture.h"

#include "people/controllers/permission_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_columns.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_edit_sheet.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/printer_simulator.h"

#include <map>

namespace orvek::test {
namespace {

// A quantity column holds JSON: read as text it is parsed, read as a number it is one.
double numberIn(const nlohmann::ordered_json &cell)
{
    // A cell holding the text "2" and one holding the number 2 both give 2.0. A null cell throws,
    // which fails the test that reads it.
    return cell.is_string() ? Json::parse(cell.get<std::string>()).get<double>() : cell.get<double>();
}

// Each test starts on the sales screen as a cashier with narrow rights, with three products, cash
// and card, one loyalty member and a network printer that is really a simulator. The stock is put
// in while the member is still the owner, and the ownership is taken away afterwards.
class CashierSaleTest : public SigninE2ETest
{
protected:
    void SetUp() override
    {
        SigninE2ETest::SetUp();
        // The simulator has to be started before its port is read on the next line. The printer
        // service is shared by the whole program, so TearDown has to put the port back.
        ASSERT_TRUE(printer.start());
        PrinterService::instance().setNetworkPort(printer.port());
        grantRole(member, {"pos.sale", "pos.discount.apply", "pos.customer.attach"});
        awaitTask(SecureStorage::saveMobile(kPhone));
        Router::instance().offAll("/login");
        typePin(kPin);
        ASSERT_EQ(Router::instance().paths(), QStringList{"/home"});

        // The store's catalogue, payment methods, loyalty member and printer.
        auto &client = BackendClient::instance();
        // The three barcodes serve three ways of entry in the first test: tea is tapped as a tile,
        // 200 goes through the search field and 300 through the keypad.
        Json rows = Json::parse(R"([{"name": "Masala Tea", "price": 30, "barcode": "100"},
                                    {"name": "Butter Bun", "price": 12.5, "barcode": "200"},
                                    {"name": "Filter Coffee", "price": 25, "barcode": "300"}])");
        for (auto &row : rows)
            row["store_id"] = member.storeId;
        // The ids come from the backend and are kept by product name, for the taps and for
        // checking the stored lines.
        for (const auto &stored : awaitTask(client.from("products").insert(rows).select().execute()))
            productIds[stored["name"].get<std::string>()] = QString::fromStdString(stored["id"].get<std::string>());
        int order = 0;
        // The counter is raised before use, so cash is shown at place 1 and card at place 2.
        for (const char *code : {"cash", "card"})
            backend->sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order) "
                         "SELECT ?, ?, id, ? FROM payment_methods_master WHERE code = ?",
                         {std::string("row-") + code, member.storeId, ++order, code});
        // The customer is stored first because the membership below needs its id.
        const Json customer = awaitTask(
            client.from("customers").insert(Json::array({{{"store_id", member.storeId}, {"name", "Ravi"}}})).select().execute());
        customerId = QString::fromStdString(customer[0]["id"].get<std::string>());
        // C0042 is the code the first test types on the keypad to attach this customer.
        awaitTask(client.from("loyalty_memberships")
                      .insert(Json::array({{{"store_id", member.storeId},
                                            {"customer_id", customerId.toStdString()},
                                            {"member_code", "C0042"},
                                            {"status", "active"}}}))
                      .execute());
        // The saved printer holds the address only; the port was given to the printer service
        // above.
        SavedPrinter saved;
        saved.address = printer.host();
        saved.name = QStringLiteral("Counter");
        saved.connectionType = PrinterConnectionType::NETWORK;
        saved.isConnected = true;
        awaitTask(SecureStorage::savePrinter(saved));
        // The owner stocked the shop; from here on the member sells as a cashier whose
        // role grants the sale, discounts and customers only, and the backend holds it to that.
        backend->sql("UPDATE store_members SET is_owner = 0 WHERE id = ?", {member.memberId});

        // The member's rights, as the home view loads them.
        auto *permissions = ControllerRegistry::instance().find<PermissionController>();
        ASSERT_NE(permissions, nullptr);
        // The rights load in the background, and the discount is among those the first test uses.
        ASSERT_TRUE(waitUntil([&] { return permissions->isAllowed("pos.discount.apply"); }));
        // The sales page of home, entered as its view enters it.
        billing = ControllerRegistry::instance().find<BillingController>();
        ASSERT_NE(billing, nullptr);
        billing->getDatasFromArguments();
        ASSERT_TRUE(waitUntil([&] { return billing->catalogue()->catalogueProducts().size() == 3; }));
        // The order number arrives apart from the catalogue. The first test reads it straight
        // away, and an empty one would make its later comparison worthless.
        ASSERT_TRUE(waitUntil([&] { return !billing->context()->orderNumber().isEmpty(); }));
    }

    // The shared printer service outlives the test, so its usual port is set again before the base
    // class cleans up.
    void TearDown() override
    {
        PrinterService::instance().setNetworkPort(PrinterService::kNetworkPort);
        SigninE2ETest::TearDown();
    }

    // Sends one key per character, so "300=" is four presses. It doesn't wait for what a key sets
    // off; a test has to wait itself where that takes time.
    void press(const QString &keys)
    {
        for (const QChar key : keys)
            billing->onButtonPressed(QString(key));
    }

    // Picks the method by code, so the tests don't depend on the order of display. An unknown code
    // marks the test as failed but doesn't stop it.
    void tap(const char *code)
    {
        const auto &methods = billing->payment()->paymentMethods();
        for (int i = 0; i < methods.size(); ++i)
            if (methods[i].code == QLatin1String(code)) {
                billing->payment()->tapPaymentMethod(i);
                return;
            }
        ADD_FAILURE() << "no payment method " << code;
    }

    using Row = nlohmann::ordered_json;
    // The table's name is joined into the text, as a name can't be bound as a value; the bill's id
    // is bound. Without an id the whole table is read, and with one the table must have a bill_id
    // column.
    std::vector<Row> rows(const char *table, const std::string &billId = {})
    {
        if (billId.empty())
            return backend->sql(std::string("SELECT * FROM ") + table);
        return backend->sql(std::string("SELECT * FROM ") + table + " WHERE bill_id = ?", {billId});
    }

    PrinterSimulator printer;
    BillingController *billing = nullptr;
    std::map<std::string, QString> productIds;
    QString customerId;
};

// One order goes through every way of entering an item, a discount, a member card and a split
// payment. The screen, the stored rows and the printed bytes must then agree on 132.75.
TEST_F(CashierSaleTest, ASaleFromFirstItemToPrintedReceiptAndTheNextOrder)
{
    // Kept now, because the screen takes a new number once the sale is done.
    const QString firstNumber = billing->context()->orderNumber();

    // A tile, and "+" on the keypad for a second cup.
    billing->entry()->tapProduct(productIds["Masala Tea"]);
    // The tea's line must be there before "+" is pressed, as the key raises the quantity of a line
    // in the order.
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 1; }));
    press("+");
    // A code typed into the search field, and a barcode read through the keypad, then "3*".
    awaitTask(billing->entry()->addProductByCodeDirect(QStringLiteral("200")));
    press("300=");
    // The coffee must have arrived before "3*" is pressed. The key sets the quantity of the newest
    // line, so pressed too early it would change the bun.
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 3; }));
    press("3*");
    ASSERT_EQ(billing->amounts()->subtotal().toDouble(), 147.5); // 2 × 30 + 12.5 + 3 × 25

    // True makes the entry a percentage: 10 percent of 147.5 is 14.75, which leaves 132.75 to pay.
    ASSERT_TRUE(billing->discount()->applyEntry(true, QStringLiteral("10")));
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 14.75);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 132.75);

    // The member card is read through the keypad too.
    press("C0042=");
    ASSERT_TRUE(waitUntil([&] { return billing->customer()->customerId() == customerId && billing->customer()->selectedCustomer(); }));

    awaitTask(billing->checkout()->open());
    ASSERT_EQ(Router::instance().currentPath(), BillCheckout::paymentViewFile());
    // The card comes first and is cut to 100, so that something is left for cash to take: 132.75 -
    // 100 = 32.75.
    tap("card");
    billing->payment()->updatePaymentAmountText(0, QStringLiteral("100"));
    billing->payment()->updatePaymentLineMetadata(0, QStringLiteral("reference"), QStringLiteral("TXN-77"));
    tap("cash");
    ASSERT_EQ(billing->payment()->paymentLines().size(), 2);
    EXPECT_EQ(billing->payment()->paymentLines()[1].amount, Money::fromCents(3275)) << "cash takes what is still due";
    billing->payment()->updatePaymentAmountText(1, QStringLiteral("50"));
    // The customer hands over 50 for the 32.75 still due, so 17.25 goes back.
    EXPECT_EQ(billing->payment()->balance().toDouble(), 17.25);
    // Two separate checks: the second test shows that validatePayments can pass while printing
    // stays disabled.
    ASSERT_TRUE(billing->payment()->isPrintEnabled()) << billing->payment()->paymentProblem().toStdString();
    ASSERT_TRUE(billing->payment()->validatePayments());

    // Awaited to its end, so the rows read below are those of the finished sale.
    awaitTask(billing->checkout()->printBill());

    const auto bills = rows("bills");
    ASSERT_EQ(bills.size(), 1u) << Messenger::instance().history().join(" | ").toStdString();
    const Row &bill = bills[0];
    EXPECT_EQ(bill["subtotal"].get<double>(), 147.5);
    EXPECT_EQ(bill["bill_discount"].get<double>(), 14.75);
    EXPECT_EQ(bill["grand_total"].get<double>(), 132.75);
    EXPECT_EQ(bill["customer_id"], customerId.toStdString());
    EXPECT_EQ(bill["transaction_type"], "sale");
    const std::string billId = bill["id"].get<std::string>();

    // Keyed by product name, because the rows are read without an order.
    std::map<std::string, Row> lines;
    for (const auto &line : rows("bill_line_items", billId))
        lines[line["product_name"].get<std::string>()] = line;
    ASSERT_EQ(lines.size(), 3u);
    const struct
    {
        const char *name;
        double quantity, unitPrice;
    } expected[] = {{"Masala Tea", 2, 30}, {"Butter Bun", 1, 12.5}, {"Filter Coffee", 3, 25}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        // Checked first because the lookup below would quietly add an empty row for a missing
        // name.
        ASSERT_TRUE(lines.count(e.name));
        const Row &line = lines[e.name];
        EXPECT_EQ(numberIn(line["quantity"]), e.quantity);
        EXPECT_EQ(line["unit_price"].get<double>(), e.unitPrice);
        EXPECT_EQ(line["product_id"], productIds[e.name].toStdString());
    }

    // The stored rows carry the methods' names, Card and Cash, not the codes tapped above.
    std::map<std::string, Row> payments;
    for (const auto &payment : rows("payments", billId))
        payments[payment["method"].get<std::string>()] = payment;
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments["Card"]["amount"].get<double>(), 100.0);
    // Only the 32.75 due is booked as cash, so the payments add up to the bill. The 50 given and
    // the 17.25 returned are kept in the metadata.
    EXPECT_EQ(payments["Cash"]["amount"].get<double>(), 32.75);
    const Row &cashMeta = payments["Cash"]["metadata"];
    // The metadata may be read as text or as an object, so text is parsed first.
    const Row cash = cashMeta.is_string() ? Row::parse(cashMeta.get<std::string>()) : cashMeta;
    EXPECT_EQ(cash["tendered"].get<double>(), 50.0);
    EXPECT_EQ(cash["balance"].get<double>(), 17.25);

    // The receipt travels over a socket, so the job is waited for before its bytes are read.
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    const QByteArray receipt = printer.lastJob();
    for (const char *text : {"Masala Tea", "Butter Bun", "Filter Coffee", "132.75"})
        EXPECT_TRUE(receipt.contains(text)) << text;

    // The screen is ready for the next customer under a new number.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/home"});
    // Nothing of the last sale may stay: a discount or customer left behind would go into the next
    // bill.
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(billing->payment()->paymentLines().isEmpty());
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0.0);
    EXPECT_EQ(billing->amounts()->discount().toDouble(), 0.0);
    EXPECT_TRUE(billing->customer()->customerId().isEmpty());
    // An empty number also differs from the first one, so the comparison counts only once a new
    // number has arrived.
    ASSERT_TRUE(waitUntil([&] { return !billing->context()->orderNumber().isEmpty(); }));
    EXPECT_NE(billing->context()->orderNumber(), firstNumber);
    EXPECT_FALSE(billing->checkout()->isSavingBill());
    EXPECT_TRUE(rows("held_bills").empty());
}

// A card payment of 50 for a tea at 30 leaves 20 too much, with no cash to give change from. The
// refusal must leave the order and the payment screen as they are.
TEST_F(CashierSaleTest, MoreGivenThanDueWithoutCashStoresAndPrintsNothing)
{
    billing->entry()->tapProduct(productIds["Masala Tea"]);
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 1; }));
    awaitTask(billing->checkout()->open());
    tap("card");
    billing->payment()->updatePaymentAmountText(0, QStringLiteral("50"));
    billing->payment()->updatePaymentLineMetadata(0, QStringLiteral("reference"), QStringLiteral("TXN-78"));
    ASSERT_TRUE(billing->payment()->validatePayments()) << "every field is filled: only the amount is wrong";
    EXPECT_FALSE(billing->payment()->paymentProblem().isEmpty());
    EXPECT_FALSE(billing->payment()->isPrintEnabled());

    // Called although the button is disabled, so the checkout itself must refuse the payment.
    awaitTask(billing->checkout()->printBill());

    EXPECT_TRUE(rows("bills").empty());
    EXPECT_TRUE(rows("payments").empty());
    // No connection at all is asked for, which is stricter than no finished receipt.
    EXPECT_EQ(printer.connectionCount(), 0);
    EXPECT_EQ(billing->lines()->items().size(), 1) << "the order stays to be mended";
    EXPECT_EQ(Router::instance().currentPath(), BillCheckout::paymentViewFile());
    ASSERT_FALSE(Messenger::instance().history().isEmpty());
    // The cashier must be told the same reason that keeps printing disabled. The check above it
    // guards last(), which needs a list that isn't empty.
    EXPECT_EQ(Messenger::instance().history().last(), billing->payment()->paymentProblem());
}

// The owner opens the shared bill template, un-bolds and relabels its TOTAL row in
// the row sheet and publishes it; the cashier's next receipt prints it that way.
TEST_F(CashierSaleTest, APublishedTemplateEditShapesTheNextReceipt)
{
    // The member is the owner only while the template is edited; the rights are taken back before
    // the sale, so the receipt is a cashier's.
    backend->sql("UPDATE store_members SET is_owner = 1 WHERE id = ?", {member.memberId});
    const PrintTemplateService templates(BackendClient::instance());
    const auto globals = awaitTask(templates.fetchGlobalTemplates());
    ASSERT_TRUE(globals);
    const auto bill = std::find_if(globals->begin(), globals->end(),
                                   [](const GlobalPrinterTemplatesModel &t) { return t.keyText() == "bill_default"; });
    ASSERT_NE(bill, globals->end());
    CreatePrintTemplateController editor(templates, QVariant::fromValue(*bill), -1);
    editor.onInit();
    // The two catalogues load apart from each other, and both must be in before the blocks are
    // read.
    ASSERT_TRUE(waitUntil([&] { return !editor.isLoadingBlockCatalog() && !editor.isLoadingFieldCatalog(); }));
    const Json blocks = editor.getBlocks();
    int totalRow = -1;
    // The row is found by its content, so the test holds if blocks are added or moved. The loop
    // ends at the first match.
    for (int i = 0; i < int(blocks.size()) && totalRow < 0; ++i) {
        const auto columns = blocksheets::openRowColumns(blocks[size_t(i)]);
        // The columns are tested before they are used, since a block may yield none.
        if (blocksheets::sheetKindFor(blocks[size_t(i)]) == blocksheets::SheetKind::Row && columns
            && blocksheets::columnValueText(*columns, 0) == "TOTAL")
            totalRow = i;
    }
    ASSERT_GE(totalRow, 0);

    BlockEditSheet sheet;
    sheet.setController(&editor);
    ASSERT_TRUE(sheet.open(totalRow));
    // The row must start out bold, or switching bold off would prove nothing.
    EXPECT_TRUE(sheet.columns()->bold());
    sheet.columns()->setValueText(0, QStringLiteral("AMOUNT DUE"));
    sheet.columns()->setBold(false);
    // Saving the sheet hands the change to the editor; makeLive then publishes it, and the store
    // must hold exactly one template of its own.
    ASSERT_TRUE(sheet.save());
    awaitTask(editor.makeLive());
    ASSERT_EQ(rows("store_printer_templates").size(), 1u) << Messenger::instance().history().join(" | ").toStdString();
    backend->sql("UPDATE store_members SET is_owner = 0 WHERE id = ?", {member.memberId});

    billing->entry()->tapProduct(productIds["Masala Tea"]);
    ASSERT_TRUE(waitUntil([&] { return billing->lines()->items().size() == 1; }));
    awaitTask(billing->checkout()->open());
    tap("cash");
    ASSERT_TRUE(billing->payment()->validatePayments());
    awaitTask(billing->checkout()->printBill());
    ASSERT_TRUE(printer.waitForCompletedJobs(1));
    const QByteArray receipt = printer.lastJob();
    // The place of the new label is also the point from which the search for the emphasis runs
    // backwards.
    const qsizetype label = receipt.indexOf("AMOUNT DUE");
    ASSERT_GE(label, 0);
    // The search minds upper and lower case, so only the label in capitals counts.
    EXPECT_FALSE(receipt.contains("TOTAL")) << "the old label is gone";
    // The heading stays bold; the emphasis last switched before the line is off (ESC E 0).
    ASSERT_TRUE(receipt.contains(QByteArray("\x1b" "E\x01", 3)));
    // Leaves out the third byte, so it finds the nearest switch before the label whether it turns
    // bold on or off. That byte is then read at offset 2: 0 is off, 1 would mean the label is
    // still bold.
    const qsizetype emphasis = receipt.lastIndexOf(QByteArray("\x1b" "E", 2), label);
    ASSERT_GE(emphasis, 0);
    EXPECT_EQ(receipt.at(emphasis + 2), '\0');
}

} // namespace
} // namespace orvek::test
