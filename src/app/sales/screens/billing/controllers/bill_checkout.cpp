// Checkout: the checks before payment, opening and leaving the payment screen,
// and the requests the bill is saved and the guest bill rendered with.
#include "sales/screens/billing/controllers/bill_checkout.h"

#include "core/router.h"
#include "core/translations/app_translations.h"
#include "customers/models/customer_model.h"
#include "money/money.h"
#include "sales/controllers/held_order_saver.h"
#include "sales/screens/billing/controllers/order_amounts.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_customer.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_payment.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/screens/billing/controllers/table_release.h"
#include "sales/screens/billing/controllers/till_details.h"
#include "sales/screens/billing/models/bill_payload.h"
#include "sales/screens/billing/models/order_line_figures.h"
#include "json/ordered_json.h"

#include <QPointer>
#include <QUuid>
#include <algorithm>

namespace orvek {

namespace {

// A line in either of these states stops the checkout; any other status text lets it pass.
bool blocksCheckoutForKitchen(const QString &status)
{
    return status == QStringLiteral("notSent") || status == QStringLiteral("cancelled");
}

// Matches an exact zero on a line sold by kg: 0.0 is caught and 0.005 is not. Lines of other units
// are not concerned.
bool isZeroWeightLine(const ProductModel &line)
{
    return line.unit == ProductUnit::kg && line.weight && *line.weight == 0.0;
}

} // namespace

// The parts are shared with the rest of the order and used through pointers here. The parent
// matters beyond ownership: showPaymentOptions hands parent() to the payment page as its
// controller, so it must be the object that page works with.
BillCheckout::BillCheckout(Parts parts, BackendClient *client, Order order, QObject *parent)
    : QObject(parent),
      context_(parts.context),
      lines_(parts.lines),
      payment_(parts.payment),
      customer_(parts.customer),
      amounts_(parts.amounts),
      refund_(parts.refund),
      till_(parts.till),
      heldSaver_(parts.heldSaver),
      orderNumbers_(parts.orderNumbers),
      client_(client),
      order_(std::move(order)),
      tableRelease_([client](QVariant table) { return releaseTableThroughServices(client, std::move(table)); })
{
}

// Starts the checks without waiting for them; control returns to the caller at the first
// suspension.
void BillCheckout::start()
{
    open();
}

// Runs the checks in turn, and the first that fails shows its message and ends the attempt.
// Payment state is not reset until all have passed, so a refused checkout leaves the order as it
// was.
QCoro::Task<> BillCheckout::open()
{
    const QList<ProductModel> &lines = lines_->items();
    if (lines.isEmpty()) {
        order_.toast(trKey(QStringLiteral("please_add_item")));
        co_return;
    }
    // Edits and refunds come from the bills screen, which checks their own rights.
    if (!context_->editModesOn() && !order_.requireRight(QStringLiteral("pos.sale")))
        co_return;
    // Applies only when kitchen tickets are enabled, and edits and refunds skip it. One blocking
    // line is enough to stop the whole order.
    if (till_->isKOTEnable() && !context_->editModesOn()) {
        const bool unsent = std::any_of(lines.begin(), lines.end(), [this](const ProductModel &line) {
            return blocksCheckoutForKitchen(lines_->resolveKotStatus(line));
        });
        if (unsent) {
            order_.refuse(trKey(QStringLiteral("please_send_kot")));
            co_return;
        }
    }
    if (std::any_of(lines.begin(), lines.end(), isZeroWeightLine)) {
        order_.refuse(trKey(QStringLiteral("cannot_checkout_zero_weight")));
        co_return;
    }
    // Comes after the weight check, so a cart whose only line weighs 0.0 kg is told about the
    // weight and not about the total.
    if (!amounts_->grandTotal().isPositive()) {
        order_.refuse(trKey(QStringLiteral("cannot_checkout_zero_total")));
        co_return;
    }
    checkBalance();
    const bool refund = context_->isRefund();
    auto show = showPaymentOptions(refund);
    co_await show;
}

// Prepares a fresh payment and opens its page. The total is tested again because this can be
// called without open(); a refund passes here, as its amount comes from refundTotal() instead.
QCoro::Task<> BillCheckout::showPaymentOptions(bool refund)
{
    if (!refund && !amounts_->grandTotal().isPositive()) {
        order_.toast(trKey(QStringLiteral("invalid_total_msg")));
        co_return;
    }
    QPointer<BillCheckout> self(this);
    // The mode is stored before anything else, because amountDue() and fetchPaymentMethods() both
    // read it from the context.
    context_->setRefund(refund);
    // Entries and the refund reason of an earlier visit are cleared before the page is shown, so
    // they cannot be carried into this payment.
    payment_->reset();
    payment_->setRefundReason({});
    auto loyalty = order_.loadLoyalty();
    co_await loyalty;
    if (!self)
        co_return;
    const QVariantMap properties{{QStringLiteral("controller"), QVariant::fromValue(parent())},
                                 {QStringLiteral("isRefund"), refund}};
    // The page is pushed before the methods are requested, so it appears without waiting for that
    // read. No member is touched after the last wait, hence no further check of self.
    Router::instance().pushPage(paymentViewFile(), properties);
    auto methods = fetchPaymentMethods();
    co_await methods;
}

// Not a coroutine itself: it passes on the payment part's task. Editing a refund asks for the same
// methods as making one.
QCoro::Task<> BillCheckout::fetchPaymentMethods()
{
    return payment_->fetchPaymentMethods(context_->isRefund() || context_->isRefundEdit());
}

void BillCheckout::checkBalance()
{
    payment_->checkBalance();
}

// The amount the bill is saved with too, as billArgs takes its grand total from here.
Money BillCheckout::amountDue() const
{
    return context_->isRefund() ? refund_->refundTotal() : amounts_->grandTotal();
}

void BillCheckout::pressBillButton()
{
    if (payment_->printReceipt())
        printBill();
    else
        saveBillWithoutPrinting();
}

void BillCheckout::pressGuestBill()
{
    printGuestBill();
}

// The chosen method is dropped before the page closes, and the empty result tells the page behind
// that nothing was saved.
void BillCheckout::leavePaymentScreen()
{
    payment_->setSelectedPaymentMethod({});
    closePaymentScreen({});
}

void BillCheckout::closePaymentScreen(const QVariant &result)
{
    // Only the payment screen: the cashier may have left it while a save ran.
    if (Router::instance().currentPath() == paymentViewFile())
        Router::instance().back(result);
}

void BillCheckout::fail(const QString &message)
{
    order_.toast(message);
    closePaymentScreen({});
}

// Answers true when the caller must stop, with the reason already shown. An empty text from
// paymentProblem() means the payment can go ahead.
bool BillCheckout::refuseOverpayment()
{
    const QString problem = payment_->paymentProblem();
    if (problem.isEmpty())
        return false;
    order_.toast(problem);
    return true;
}

// Without a table the variant converts to an empty map, so the label comes out empty.
QString BillCheckout::tableLabel() const
{
    return context_->selectedTable().toMap().value(QStringLiteral("label")).toString();
}

// Keeps one key for all attempts at the same order, so a repeated save can be recognised as the
// same request. If generation 4 fails and is tried again, the key is unchanged; at generation 5 a
// new one is made.
QString BillCheckout::billRequestKey()
{
    // The held-order generation changes whenever another order takes the screen.
    const quint64 generation = heldSaver_->generation();
    if (billKey_.isEmpty() || generation != billKeyGeneration_) {
        billKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        billKeyGeneration_ = generation;
    }
    return billKey_;
}

// Gathers the request from the order's parts at the moment of the call, so it must run before any
// of them is reset. An edit wins over a refund when the action is chosen, and a plain sale is what
// remains.
CreateBillArgs BillCheckout::billArgs(bool printPath)
{
    CreateBillArgs args;
    args.action = context_->isEdit() ? BillAction::Update : context_->isRefund() ? BillAction::Refund : BillAction::Create;
    args.billId = context_->billId();
    args.refundOfBillId = context_->refundOfBillId();
    if (!customer_->customerId().isEmpty())
        args.customerId = customer_->customerId();
    if (const auto &selected = customer_->selectedCustomer())
        args.customerName = selected->name;
    args.billDate = context_->billDate();
    // A refund carries its share of the bill's discount, not the whole of it.
    args.billDiscount = context_->isRefund() ? refund_->refundDiscount() : amounts_->discount();
    args.grandTotal = amountDue();
    args.subtotal = context_->isRefund() ? refund_->refundSubtotal() : amounts_->subtotal();
    args.totalDiscount = args.billDiscount;
    args.totalTax = context_->isRefund() ? refund_->refundTax() : amounts_->totalTax();
    args.isRefundEdit = context_->isRefundEdit();
    // A refund sends only the lines being given back; a sale or an edit sends the active lines of
    // the order.
    const QList<ProductModel> lines =
        args.action == BillAction::Refund ? refund_->refundItems() : lines_->activeOrderItems();
    args.items = billItemsJson(lines, printPath, tableLabel());
    args.notes = lines_->kotNote();
    args.payments = payment_->paymentsJson();
    args.refundNotes = payment_->refundReason();
    args.idempotencyKey = billRequestKey();
    return args;
}

Json BillCheckout::guestBillRequest() const
{
    // An order without an invoice number yet is shown under its order number.
    const QString number = context_->invoiceNumber().isEmpty() ? context_->orderNumber() : context_->invoiceNumber();
    const QString table = tableLabel();
    // Missing and empty texts both become "-", so those fields are never blank.
    const auto orDash = [](const std::optional<QString> &text) {
        return text && !text->isEmpty() ? text->toStdString() : std::string("-");
    };
    // The position is raised before use, so numbering starts at 1 and ends as the item count:
    // three lines are numbered 1, 2, 3 and items_count is 3.
    Json items = Json::array();
    int position = 0;
    for (const ProductModel &line : lines_->activeOrderItems()) {
        // A weighed line gives its weight, such as 0.75 with unit "kg"; another line gives its
        // count with "qty". Money goes out as text, not as a floating-point number.
        const double quantity = line.isWeighed() ? line.weight.value_or(0.0) : line.currentQuantity().toDouble();
        items.push_back({{"sno", ++position},
                         {"name", line.name.value_or(QString()).toStdString()},
                         {"qty", quantity},
                         // The backend prints a weighed line's quantity with its unit, as on the bill.
                         {"unit", line.isWeighed() ? "kg" : "qty"},
                         {"rate", line.priceValue().text()},
                         {"tax", line.taxValue().text()},
                         {"amount", OrderLineFigures::lineBase(line).rounded().text()}});
    }
    const std::optional<CustomerModel> &selected = customer_->selectedCustomer();
    return Json{{"request", {{"display_no", number.toStdString()}}},
                {"bill",
                 {{"number", number.toStdString()},
                  {"table_name", table.isEmpty() ? std::string("-") : table.toStdString()},
                  {"order_ref", context_->orderNumber().toStdString()},
                  {"notes", lines_->kotNote().toStdString()}}},
                {"customer",
                 {{"name", orDash(selected ? selected->name : std::nullopt)},
                  {"phone", orDash(selected ? selected->phone : std::nullopt)}}},
                {"items", items},
                {"totals",
                 {{"items_count", position},
                  {"subtotal", amounts_->subtotal().text()},
                  {"discount", amounts_->discount().text()},
                  {"tax", amounts_->totalTax().text()},
                  {"grand_total", amounts_->grandTotal().text()}}}};
}

// The order of the tests decides: an edit of a table's bill is an edit, not a table order. A table
// counts only in restaurant mode and when one is selected; otherwise the order is a counter sale.
OrderKind BillCheckout::orderKind() const
{
    if (context_->isEdit())
        return OrderKind::edit;
    if (context_->isRefund())
        return OrderKind::refund;
    if (context_->isRestaurantMode() && context_->selectedTable().isValid())
        return OrderKind::restaurantTable;
    return OrderKind::counterSale;
}

} // namespace orvek
