// BillsServices against a real local backend: stored bills, the refusal
// messages, one bill per order key, and the guest bill.
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "sales/screens/billing/models/bill_payload.h"
#include "sales/screens/billing/models/payment_ledger.h"
#include "sales/models/bills_model.h"
#include "sales/services/bills_services.h"
#include "platform/backend_client/backend_client.h"
#include "support/signed_in_member.h"
#include "support/signin_seed.h"

using namespace orvek;
using namespace orvek::test;
using orvek::test::TestBackend;

namespace {

// The product on the tea lines. The refusal test changes its last digits to get an item that was
// not on the sale.
const char *kTea = "0b5e6a4c-1111-4a7e-9a0a-000000000001";

class BillsServicesAgainstBackend : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        // Built after the base SetUp because it takes a reference to the client.
        services = std::make_unique<BillsServices>(*client);
    }

    // One tea line with a tax of zero, so that an order's subtotal and grand total are the same
    // figure.
    static ProductModel tea(qint64 quantity, qint64 priceCents = 1000)
    {
        ProductModel line;
        line.id = QString::fromLatin1(kTea);
        line.name = QStringLiteral("Masala Tea");
        line.price = Money::fromCents(priceCents);
        line.tax = Money::fromCents(0);
        line.quantity = Quantity::whole(quantity);
        // Present but empty. The stored line is still expected to read back with the unit "qty".
        line.metadata = Metadata{};
        return line;
    }

    // Builds a request that agrees with itself: the total is price times quantity in cents, and
    // one cash payment covers it with the given tender. Tests create a refusal by changing one
    // thing, for instance tendering 15.00 for two teas at 10.00.
    CreateBillArgs args(BillAction action, qint64 quantity, double tendered, qint64 priceCents = 1000)
    {
        const Money total = Money::fromCents(priceCents * quantity);
        PaymentLedger ledger;
        ledger.setAmountDue(total);
        ledger.toggleMethod(StorePaymentMethodModel::fromJson({{"method_id", "m-cash"}, {"code", "cash"}, {"label", "Cash"}}));
        ledger.updateAmount(0, Money::ofDouble(tendered));
        CreateBillArgs a;
        a.action = action;
        a.grandTotal = total;
        a.subtotal = total;
        a.items = billItemsJson({tea(quantity, priceCents)}, true, QString());
        a.payments = ledger.paymentsJson();
        return a;
    }

    // Waits for the answer. An empty result is how the refusals in these tests show up.
    std::optional<RenderPrint2Model> create(const CreateBillArgs &a)
    {
        return awaitTask(services->rendercreateBillRenderAndPrint(a));
    }

    // Counts bills over all stores in the backend, so a bill stored under the wrong store would be
    // noticed too.
    int64_t bills() { return backend.sql("SELECT COUNT(*) AS n FROM bills").front()["n"].get<int64_t>(); }

    std::unique_ptr<BillsServices> services;
};

TEST_F(BillsServicesAgainstBackend, ASaleIsStoredAndItsReceiptComesBack)
{
    const auto answer = create(args(BillAction::Create, 2, 50.0));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->ok, true);
    EXPECT_EQ(answer->result->invoiceNumber, "INV-000001");
    // 50.00 is tendered for 20.00, so paid is the amount settled and not the cash handed over. The
    // remaining 30.00 is why the preview has a line for change.
    EXPECT_EQ(answer->result->totals->paid, Money::fromCents(2000));
    EXPECT_EQ(answer->printMode, QStringList{"print"});
    EXPECT_TRUE(QByteArray::fromBase64(answer->printEscposB64->toLatin1()).contains("Masala Tea"));
    EXPECT_TRUE(answer->preview->contains("Change"));

    // The stored rows read as the bill screens read them.
    const auto rows = [&](const char *table) {
        return awaitTask(client->from(table).select().eq("bill_id", *answer->result->billId).execute()).dump();
    };
    // The rows go through the same strict readers as in the app, so this also checks that the
    // backend writes numbers in the types those readers accept.
    const auto bill = billsModelFromJson(
        awaitTask(client->from("bills").select().eq("id", *answer->result->billId).execute()).dump());
    ASSERT_EQ(bill.size(), 1);
    EXPECT_EQ(bill[0].grandTotal, Money::fromCents(2000));
    EXPECT_EQ(bill[0].invoiceNumber, "INV-000001");
    EXPECT_FALSE(bill[0].isRefund());
    const auto lines = billListModelFromJson(rows("bill_line_items"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].quantity, Json(2));
    EXPECT_EQ(lines[0].metadata->unit, "qty");
    const auto payments = paymentModelFromJson(rows("payments"));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].amount, Money::fromCents(2000));
    // The payment keeps all three figures: 20.00 settled, 50.00 tendered and 30.00 given back.
    EXPECT_EQ(payments[0].metadata->tendered, Money::fromCents(5000));
    EXPECT_EQ(payments[0].metadata->balance, Money::fromCents(3000));
}

TEST_F(BillsServicesAgainstBackend, TheSameOrderKeyTwiceMakesOneBill)
{
    CreateBillArgs a = args(BillAction::Create, 2, 20.0);
    // The second call sends the same arguments with the same key. It must be answered with the
    // first bill's id and not with an error, so that repeating a request is harmless.
    a.idempotencyKey = QStringLiteral("3c0f7a52-5b7e-4d8e-8a55-1e2f3a4b5c6d");
    const auto first = create(a);
    const auto second = create(a);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->result->billId, first->result->billId);
    EXPECT_EQ(bills(), 1);
}

TEST_F(BillsServicesAgainstBackend, RefusalsShowTheirMessageAndStoreNothing)
{
    // The one bill the refunds and the edit refer to. It is also why the count is expected to stay
    // at 1 after each refusal.
    const auto sale = create(args(BillAction::Create, 2, 20.0));
    ASSERT_TRUE(sale);
    const QString saleId = *sale->result->billId;

    struct Case
    {
        const char *name;
        CreateBillArgs args;
        // Runs just before the request, for a case that needs the backend in a different state.
        std::function<void()> before;
        QString toast; // empty: none
    };
    // Two teas are 20.00; the cash line pays 15.00 of them.
    CreateBillArgs mismatch = args(BillAction::Create, 2, 15.0);
    // Three teas against the two that were sold.
    CreateBillArgs tooMuch = args(BillAction::Refund, 3, 30.0);
    tooMuch.billId = saleId;
    CreateBillArgs missing = args(BillAction::Refund, 1, 10.0);
    missing.billId = QStringLiteral("9f9f9f9f-0000-4000-8000-000000000000");
    // A tea refunded at 15: more than the 10 it was sold for.
    CreateBillArgs tooDear = args(BillAction::Refund, 1, 15.0, 1500);
    tooDear.billId = saleId;
    CreateBillArgs notOnBill = args(BillAction::Refund, 1, 10.0);
    notOnBill.billId = saleId;
    // The items are already JSON at this point, so the product id is replaced there. Everything
    // else about the refund would be acceptable.
    notOnBill.items[0]["product_id"] = "0b5e6a4c-1111-4a7e-9a0a-00000000ffff";
    CreateBillArgs closedEdit = args(BillAction::Update, 1, 10.0);
    closedEdit.billId = saleId;
    // An update sends the bill's own date, which args leaves unset.
    closedEdit.billDate = QDateTime::currentDateTimeUtc();
    // Paid in full, but the subtotal is not what the two teas make.
    CreateBillArgs figuresOff = args(BillAction::Create, 2, 20.0);
    figuresOff.subtotal = Money::fromCents(1900);
    // A tea off another store's shelf, as a till left on a store it has since left would send.
    const auto otherStore = backend.createStoreWithMember("Other Shop");
    backend.sql("INSERT INTO products (id, store_id, name) VALUES ('p-theirs', ?, 'Their Tea')", {otherStore.storeId});
    CreateBillArgs theirTea = args(BillAction::Create, 1, 10.0);
    theirTea.items[0]["product_id"] = "p-theirs";

    // The closed sequence comes last because its statement closes every cash sequence and nothing
    // opens them again. The payment mismatch expects no toast: its code is known but has no text
    // to show.
    const std::vector<Case> cases = {
        {"payments do not add up", mismatch, {}, QString()},
        {"totals that are not the lines'", figuresOff, {}, trKey("bill_totals_mismatch")},
        {"another store's product", theirTea, {}, trKey("reference_to_another_store")},
        {"refund beyond the sale", tooMuch, {}, "Bill already refunded."},
        {"refund beyond what its line was sold for", tooDear, {},
         trParams("refund_exceeds_refundable", {{"amount", formatCurrency(Money::fromCents(1000))}})},
        {"refund of an unknown bill", missing, {}, "Bill not found."},
        {"refund of an item not sold", notOnBill, {}, "Items not exist."},
        {"edit in a closed sequence", closedEdit,
         [&] { backend.sql("UPDATE cash_sequences SET closed_at = '2026-03-05T20:00:00.000+00:00'"); },
         "Cannot edit bill: sequence closed."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            c.before();
        // Cleared for each case, so the history can be compared whole: exactly the one expected
        // message, or none.
        Messenger::instance().clearHistory();
        EXPECT_FALSE(create(c.args));
        EXPECT_EQ(Messenger::instance().history(), c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
        EXPECT_EQ(bills(), 1);
    }
    EXPECT_TRUE(reports.empty()) << "known refusals are not reported";
}

// A cashier whose role may sell but not change stored bills: the backend's own
// message is shown, the session is not renewed for it, and nothing is stored.
TEST_F(BillsServicesAgainstBackend, ARefusalForWantOfARightShowsTheBackendsMessage)
{
    // Made by the fixture's own member, and so before the switch to the cashier below.
    const auto sale = create(args(BillAction::Create, 2, 20.0));
    ASSERT_TRUE(sale);
    const QString saleId = *sale->result->billId;
    const auto cashier = backend.addMember(member, test::makeRole(backend, member.storeId, {"pos.sale"}));
    // From here on the client acts as the cashier, whose role holds only the right to sell.
    awaitTask(client->auth().setSession(QString::fromStdString(cashier.refreshToken)));
    // Read after the switch, so that signing in as the cashier does not count as a renewal.
    const quint64 generation = client->auth().sessionGeneration();

    // The edit and both refund and guest bill requests are well formed, which leaves the missing
    // right as the reason for refusal.
    CreateBillArgs edit = args(BillAction::Update, 1, 10.0);
    edit.billId = saleId;
    edit.billDate = QDateTime::currentDateTimeUtc();
    CreateBillArgs refund = args(BillAction::Refund, 1, 10.0);
    refund.billId = saleId;
    const Json guestBill{{"bill", {{"number", "ORD-9"}}}, {"items", Json::array()}, {"totals", Json::object()}};
    struct Case
    {
        const char *name;
        // The calls return different types, so each is reduced to whether an answer came back.
        std::function<bool()> answered;
        const char *right; // as the role editor names it
    };
    const std::vector<Case> cases = {
        {"an edit", [&] { return create(edit).has_value(); }, "\"Invoices: edit\""},
        {"a refund", [&] { return create(refund).has_value(); }, "\"Sales: refund invoice\""},
        {"a guest bill", [&] { return awaitTask(services->renderGuestBill(guestBill)).has_value(); }, "\"Sales: guest bill\""},
    };
    // The whole row is kept as text. Comparing it afterwards catches a changed column, which the
    // count of bills alone would miss.
    const std::string before = backend.sql("SELECT * FROM bills").front().dump();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Messenger::instance().clearHistory();
        EXPECT_FALSE(c.answered());
        // Exactly one message: the refusal must not be shown twice or be joined by a general
        // error.
        ASSERT_EQ(Messenger::instance().history().size(), 1);
        const QString shown = Messenger::instance().history().first();
        EXPECT_TRUE(shown.startsWith("Permission denied")) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QString::fromLatin1(c.right))) << shown.toStdString();
    }
    EXPECT_EQ(client->auth().sessionGeneration(), generation) << "a refusal is no reason to renew the session";
    EXPECT_EQ(bills(), 1);
    EXPECT_EQ(backend.sql("SELECT * FROM bills").front().dump(), before);
    EXPECT_TRUE(reports.empty()) << "a refusal is the backend doing its job, not a fault";
}

TEST_F(BillsServicesAgainstBackend, RefusalCodesAreFoundInsideLongerTexts)
{
    // The code is found in the middle of a longer text and in capitals.
    EXPECT_EQ(billRefusalMessage("ERROR: REFUND_QTY_EXCEEDS_ORIGINAL for line 2"), "Bill already refunded.");
    EXPECT_EQ(billRefusalMessage("duplicate key value violates unique constraint \"bills_pkey\""),
              "Invoice number already exists.");
    // An empty text marks a known refusal that shows nothing. It differs from the last check,
    // where an unknown text gives no value at all and is left to be handled as an ordinary error.
    EXPECT_EQ(billRefusalMessage("payments_total_mismatch"), "");
    EXPECT_EQ(billRefusalMessage("refund_exceeds_refundable", Money::fromCents(2150)),
              trParams("refund_exceeds_refundable", {{"amount", formatCurrency(Money::fromCents(2150))}}));
    // Without an amount the message has its own wording, so no blank or zero is put where the sum
    // belongs.
    EXPECT_EQ(billRefusalMessage("refund_exceeds_refundable"), trKey("refund_exceeds_refundable_unknown"));
    EXPECT_FALSE(billRefusalMessage("something else"));
}

TEST_F(BillsServicesAgainstBackend, GuestBillRendersThroughBothSteps)
{
    // Amounts and rates are given as finished texts with two decimals, while the quantity, the
    // serial number and the item count are numbers.
    const Json identifiers{{"request", {{"display_no", "ORD-9"}}},
                           {"bill", {{"number", "ORD-9"}, {"table_name", "-"}, {"order_ref", "ORD-9"}, {"notes", ""}}},
                           {"customer", {{"name", "-"}, {"phone", "-"}}},
                           {"items", Json::array({{{"sno", 1}, {"name", "Masala Tea"}, {"qty", 1.0}, {"rate", "10.00"},
                                                   {"tax", "0.00"}, {"amount", "10.00"}}})},
                           {"totals", {{"items_count", 1}, {"subtotal", "10.00"}, {"discount", "0.00"},
                                       {"tax", "0.00"}, {"grand_total", "10.00"}}}};
    const auto answer = awaitTask(services->renderGuestBill(identifiers));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->output, "escpos");
    EXPECT_TRUE(answer->preview->contains("GUEST BILL"));
    // The reported size is that of the decoded bytes, not of the longer base64 text.
    EXPECT_EQ(answer->meta->bytes, QByteArray::fromBase64(answer->payloadBase64->toLatin1()).size());

    // An unknown kind of document gives no answer, and the caller has to notice that from the
    // empty result.
    EXPECT_FALSE(awaitTask(services->renderPrint(Json{{"kind", "no_such_document"}})));
    EXPECT_TRUE(reports.empty()) << "renderPrint neither logs nor reports";

    // Closed last, since the calls above need the session. The same request that was answered
    // before now gets no answer.
    Session::close(*client);
    EXPECT_FALSE(awaitTask(services->renderGuestBill(identifiers)));
}

} // namespace
