// Saving the bill with or without its receipt, the guest bill, and how each
// kind of order ends once its bill is stored.
#include "sales/screens/billing/controllers/billing_controller.h"

#include "core/registry.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/models/bill_payload.h"
#include "sales/services/bills_services.h"
#include "sales/sales_events.h"
#include "platform/backend_client/backend_client.h"

#include <QDebug>
#include <QUuid>
#include <algorithm>

namespace orvek {

namespace {

// Stores the bill through the backend, prints it when asked, and closes the order in the way its
// kind calls for. pressBillButton leads to printBill or saveBillWithoutPrinting; both check the
// payments, raise the saving flag, send billArgs through sendBill and, once there is an answer,
// run finishSale with the steps saleEnd gave. The guest bill goes its own way: it is rendered from
// the cart and printed, and finishSale is not run. The controller can be gone after a wait, so a
// QPointer is tested before members are used again. A payload that is absent decodes to empty
// bytes, which callers report as nothing to print.
QByteArray decodedPayload(const std::optional<QString> &base64)
{
    return base64 && !base64->isEmpty() ? QByteArray::fromBase64(base64->toLatin1()) : QByteArray();
}

} // namespace

QString BillingController::tableLabel() const
{
    return context_->selectedTable().toMap().value(QStringLiteral("label")).toString();
}

// The key stays the same for as long as one order is on the screen, so pressing again after a
// failed save sends the same idempotency key and the backend can tell it is the same bill.
// finishSale forgets the held order, which starts a new generation, and the next sale then gets a
// fresh key.
QString BillingController::billRequestKey()
{
    // The held-order generation changes whenever another order takes the screen.
    const quint64 generation = held_->saver().generation();
    if (billKey_.isEmpty() || generation != billKeyGeneration_) {
        billKey_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
        billKeyGeneration_ = generation;
    }
    return billKey_;
}

CreateBillArgs BillingController::billArgs(bool printPath)
{
    CreateBillArgs args;
    // Edit is tested before refund, so with both modes on the bill goes out as an update.
    // orderKind tests in the same order, which keeps the request and the closing steps in
    // agreement.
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
    // A refund sends just the lines picked for it, with their refund quantities; create and update
    // send the active order.
    const QList<ProductModel> lines = args.action == BillAction::Refund ? refund_->refundItems() : activeOrderItems();
    args.items = billItemsJson(lines, printPath, tableLabel());
    args.notes = kotNote_;
    args.payments = payment_->paymentsJson();
    args.refundNotes = payment_->refundReason();
    args.idempotencyKey = billRequestKey();
    return args;
}

Json BillingController::guestBillRequest() const
{
    // The invoice number wins when there is one; order_ref below carries the order number in
    // either case.
    const QString number = context_->invoiceNumber().isEmpty() ? context_->orderNumber() : context_->invoiceNumber();
    const QString table = tableLabel();
    const auto orDash = [](const std::optional<QString> &text) {
        return text && !text->isEmpty() ? text->toStdString() : std::string("-");
    };
    Json items = Json::array();
    // Counts up before each row is written, so rows start at 1 and the final value serves as
    // items_count. It counts lines, not pieces: three lines of quantity 2 give 3, not 6.
    int position = 0;
    for (const ProductModel &line : activeOrderItems()) {
        // A weighed line reports its weight as the quantity, and 0 when no weight is set.
        const double quantity = line.isWeighed() ? line.weight.value_or(0.0) : line.currentQuantity().toDouble();
        items.push_back({{"sno", ++position},
                         {"name", line.name.value_or(QString()).toStdString()},
                         {"qty", quantity},
                         {"rate", Money::ofDouble(line.price.value_or(0.0)).text()},
                         {"tax", Money::ofDouble(line.tax.value_or(0.0)).text()},
                         {"amount", lineBaseAmount(line).rounded().text()}});
    }
    const std::optional<CustomerModel> &selected = customer_->selectedCustomer();
    return Json{{"request", {{"display_no", number.toStdString()}}},
                {"bill",
                 {{"number", number.toStdString()},
                  {"table_name", table.isEmpty() ? std::string("-") : table.toStdString()},
                  {"order_ref", context_->orderNumber().toStdString()},
                  {"notes", kotNote_.toStdString()}}},
                {"customer",
                 {{"name", orDash(selected ? selected->name : std::nullopt)},
                  {"phone", orDash(selected ? selected->phone : std::nullopt)}}},
                {"items", items},
                {"totals",
                 {{"items_count", position},
                  {"subtotal", Money::ofDouble(amounts_->subtotal()).text()},
                  {"discount", Money::ofDouble(amounts_->discount()).text()},
                  {"tax", Money::ofDouble(amounts_->totalTax()).text()},
                  {"grand_total", Money::ofDouble(amounts_->grandTotal()).text()},
                  {"sub_total", amounts_->subtotal()},
                  {"discount_total", amounts_->discount()},
                  {"tax_total", amounts_->totalTax()}}}};
}

void BillingController::pressBillButton()
{
    if (payment_->printReceipt())
        printBill();
    else
        saveBillWithoutPrinting();
}

void BillingController::pressGuestBill()
{
    printGuestBill();
}

void BillingController::leavePaymentScreen()
{
    payment_->setSelectedPaymentMethod({});
    closePaymentScreen({});
}

void BillingController::closePaymentScreen(const QVariant &result)
{
    // Only the payment screen: the cashier may have left it while a save ran.
    if (Router::instance().currentPath() == paymentViewFile())
        Router::instance().back(result);
}

void BillingController::fail(const QString &message)
{
    showToast(message);
    closePaymentScreen({});
}

// True means the caller must stop, and the reason has already been shown. Callers run
// validatePayments first, so this message appears only for payments that passed that check.
bool BillingController::refuseOverpayment()
{
    const QString problem = payment_->paymentProblem();
    if (problem.isEmpty())
        return false;
    showToast(problem);
    return true;
}

// No client gives the same empty answer as a failed call can, so callers handle both in one
// branch. The services object lives in this coroutine's frame and therefore lasts until the call
// has finished.
QCoro::Task<std::optional<RenderPrint2Model>> BillingController::sendBill(bool printPath)
{
    if (!client_)
        co_return std::nullopt;
    const BillsServices services(*client_);
    auto call = services.rendercreateBillRenderAndPrint(billArgs(printPath));
    auto answer = co_await call;
    co_return answer;
}

// The bytes and the preview are taken by value, so the coroutine owns them while it waits for the
// saved printer to be read. A missing printer ends in a message and a normal return, not an
// exception, and the caller carries on.
QCoro::Task<> BillingController::printOnSavedPrinter(QByteArray bytes, std::optional<QString> preview)
{
    QPointer<BillingController> self(this);
    auto printerRead = SecureStorage::getPrinter();
    const std::optional<SavedPrinter> printer = co_await printerRead;
    if (!self)
        co_return;
    if (!printer) {
        showToast(translated("printer_not_connected"));
        co_return;
    }
    auto print = PrinterService::instance().printBytes(printer, bytes, preview);
    co_await print;
}

QCoro::Task<> BillingController::freeTable()
{
    // The release callback is optional; without one the table is left as it is and finishSale
    // continues.
    if (!tableRelease_)
        co_return;
    auto release = tableRelease_(context_->selectedTable());
    co_await release;
}

// The first match decides, so the order of the tests matters: an edit or a refund made in
// restaurant mode is still an edit or a refund. Restaurant mode without a selected table counts as
// a counter sale.
OrderKind BillingController::orderKind() const
{
    if (context_->isEdit())
        return OrderKind::edit;
    if (context_->isRefund())
        return OrderKind::refund;
    if (context_->isRestaurantMode() && context_->selectedTable().isValid())
        return OrderKind::restaurantTable;
    return OrderKind::counterSale;
}

void BillingController::refreshMenuFigures()
{
    emit SalesEvents::instance().billSaved();
}

// Runs the closing steps that the SaleEnd switches on, one after another, and stops if the
// controller disappears during a wait. The old order number is dropped and the cart cleared before
// the next number is fetched, and screens close last, when the state behind them has been reset.
QCoro::Task<> BillingController::finishSale(SaleEnd end)
{
    QPointer<BillingController> self(this);
    if (end.refreshMenu)
        refreshMenuFigures();
    if (end.freeTable) {
        auto release = freeTable();
        co_await release;
        if (!self)
            co_return;
    }
    if (end.dropOrderNumber) {
        auto dropNumber = held_->orderNumbers().clearOrderNumberForContext();
        co_await dropNumber;
        if (!self)
            co_return;
    }
    // Passing true also forgets the held order, so its generation moves on and the next bill gets
    // its own request key.
    auto clearing = clearInputs(true);
    co_await clearing;
    if (!self)
        co_return;
    if (end.fetchNextNumber) {
        auto nextNumber = held_->orderNumbers().getOrderNumber(false);
        co_await nextNumber;
        if (!self)
            co_return;
    }
    payment_->reset();
    if (end.leaveEditModes) {
        context_->setEditModes(false, false, false);
    }
    // The cashier may have left the payment screen while the bill was saved.
    int screens = end.screensToClose;
    // Checked once, before anything closes. With two screens to close and the payment screen
    // already left, one back step remains; with one to close, none does, and the loop is skipped.
    if (Router::instance().currentPath() != paymentViewFile())
        --screens;
    for (; screens > 0; --screens)
        Router::instance().back(end.result);
}

QCoro::Task<> BillingController::printBill()
{
    if (payment_->isSavingBill())
        co_return; // a second press while the first save runs
    if (!payment_->validatePayments() || refuseOverpayment())
        co_return;
    QPointer<BillingController> self(this);
    // Worked out before the first wait, so the order closes as the kind it was when the button was
    // pressed, even if the context changes during the save.
    const SaleEnd end = saleEnd(orderKind(), true);
    // Nothing suspends between the check at the top and this line, so a second press cannot slip
    // in between them.
    payment_->setSavingBill(true);
    try {
        auto send = sendBill(true);
        const auto answer = co_await send;
        if (!self)
            co_return;
        // Without an answer finishSale is skipped: the cart and the request key stay, ready for
        // another try.
        if (!answer) {
            fail(translated("failed_to_process_bill"));
        } else {
            const QByteArray receipt = decodedPayload(answer->printEscposB64);
            // An answer without a receipt still goes on to finishSale, because the bill itself was
            // stored.
            if (receipt.isEmpty()) {
                showToast(translated("nothing_to_print"));
            } else {
                showToast(translated("bill_saved"));
                // Without a printer the bill stays stored: the order closes as a printed one would.
                auto print = printOnSavedPrinter(receipt, answer->preview);
                co_await print;
                if (!self)
                    co_return;
            }
            auto finish = finishSale(end);
            co_await finish;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error in _printBill: " << error.what();
        if (self)
            showToast(translated("print_failed"));
    }
    // Reached after success, failure and exception alike, so the button works again; the early
    // returns after a wait happen only when the controller is gone.
    if (self)
        payment_->setSavingBill(false);
}

QCoro::Task<> BillingController::saveBillWithoutPrinting()
{
    if (payment_->isSavingBill())
        co_return;
    if (!payment_->validatePayments() || refuseOverpayment())
        co_return;
    QPointer<BillingController> self(this);
    // Fixed before the wait, as it decides both the wording of a failure and how the sale ends.
    const OrderKind kind = orderKind();
    // Fills the action slot of the failure message; table orders and counter sales both read as
    // create.
    const QString action = kind == OrderKind::edit     ? QStringLiteral("update")
                           : kind == OrderKind::refund ? QStringLiteral("refund")
                                                       : QStringLiteral("create");
    payment_->setSavingBill(true);
    try {
        auto send = sendBill(false);
        const auto answer = co_await send;
        if (!self)
            co_return;
        if (!answer) {
            closePaymentScreen({});
            showToast(trParams(QStringLiteral("failed_to_action_bill"), {{QStringLiteral("action"), action}}));
        } else {
            showToast(translated("bill_saved"));
            auto finish = finishSale(saleEnd(kind, false));
            co_await finish;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error in _saveBillWithoutPrinting: " << error.what();
    }
    if (self)
        payment_->setSavingBill(false);
}

QCoro::Task<> BillingController::printGuestBill()
{
    if (payment_->isGuestBillPrinting())
        co_return; // a second press while the first guest bill renders
    QPointer<BillingController> self(this);
    payment_->setGuestBillPrinting(true);
    try {
        if (orderItems_.isEmpty()) {
            showToast(translated("please_add_item"));
        } else if (client_) {
            const BillsServices services(*client_);
            auto render = services.renderGuestBill(guestBillRequest());
            const auto answer = co_await render;
            if (!self)
                co_return;
            // No answer and an answer without bytes are told apart below: the first closes the
            // payment screen through fail, the second only shows a message.
            const QByteArray bytes = answer ? decodedPayload(answer->payloadBase64) : QByteArray();
            if (!answer) {
                fail(translated("failed_to_process_bill"));
            } else if (bytes.isEmpty()) {
                showToast(translated("nothing_to_print"));
            } else {
                // Without a printer the order, its table and the screen stay as they are.
                auto print = printOnSavedPrinter(bytes, answer->preview);
                co_await print;
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error in _printBill: " << error.what();
        if (self)
            showToast(translated("print_failed"));
    }
    if (self)
        payment_->setGuestBillPrinting(false);
}

// Empties the screen for the next order. With clearHeldOrder set, the held order is forgotten and
// released first; an error there is logged and the lines, note, payments and loyalty are cleared
// all the same.
QCoro::Task<> BillingController::clearInputs(bool clearHeldOrder)
{
    QPointer<BillingController> self(this);
    isClearingInputs_ = true;
    try {
        if (clearHeldOrder) {
            // Read before forgetHeldOrder runs, because the release afterwards still needs the id
            // of the order being let go.
            const QString heldId = held_->saver().currentHeldOrderId();
            auto forget = held_->forgetHeldOrder(); // a new order generation; the device copy goes
            co_await forget;
            if (self && !heldId.isEmpty()) {
                auto release = held_->releaseHeldOrder(heldId);
                co_await release;
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error clearing the held order: " << error.what();
    }
    if (!self)
        co_return;
    resetOrderLines();
    kotNote_.clear();
    kitchen_->setSentAt({});
    openItemCount_ = 0;
    payment_->clearLines();
    customer_->dropLoyalty();
    isClearingInputs_ = false;
    // Sent last, so listeners find the cart already empty and the clearing flag down.
    emit orderItemsChanged();
}

} // namespace orvek
