// Saving the bill with or without its receipt, the guest bill, and how each
// kind of order ends once its bill is stored.
#include "sales/screens/billing/controllers/bill_checkout.h"

#include "core/assign_property.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "core/utils/store_format.h"
#include "platform/backend_client/backend_client.h"
#include "printers/services/printer_service.h"
#include "sales/controllers/order_numbers.h"
#include "sales/sales_events.h"
#include "sales/screens/billing/controllers/order_context.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/controllers/order_payment.h"
#include "sales/screens/billing/controllers/order_refund.h"
#include "sales/services/bills_services.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

namespace {

// A missing string and an empty one both give an empty array, so callers need a single isEmpty()
// test to know there is nothing to print.
QByteArray decodedBillPayload(const std::optional<QString> &base64)
{
    return base64 && !base64->isEmpty() ? QByteArray::fromBase64(base64->toLatin1()) : QByteArray();
}

} // namespace

// Without a client this gives nullopt, the same as a request without an answer, so both callers
// handle the two cases in one branch. printPath goes on to billArgs, which builds the request from
// the order as it stands at this moment, after startSaving has let the save go ahead.
QCoro::Task<std::optional<RenderPrint2Model>> BillCheckout::sendBill(bool printPath)
{
    if (!client_)
        co_return std::nullopt;
    const BillsServices services(*client_);
    auto call = services.rendercreateBillRenderAndPrint(billArgs(printPath));
    auto answer = co_await call;
    co_return answer;
}

// The refund's amount is read from refund_ when this runs, so the toast has to come before
// finishSale: clearing the order also clears the refund.
QString BillCheckout::savedNotice(OrderKind kind) const
{
    if (kind != OrderKind::refund)
        return trKey(QStringLiteral("bill_saved"));
    return trParams(QStringLiteral("refund_saved"),
                    {{QStringLiteral("amount"), StoreFormat().moneyOfCents(refund_->refundTotalCents())}});
}

// The bytes and the preview come by value because the coroutine goes on using them after its first
// wait. A missing printer ends in a toast and a normal return, not an exception, and so printBill
// still goes on to finishSale.
QCoro::Task<> BillCheckout::printOnSavedPrinter(QByteArray bytes, std::optional<QString> preview)
{
    QPointer<BillCheckout> self(this);
    auto printerRead = SecureStorage::getPrinter();
    const std::optional<SavedPrinter> printer = co_await printerRead;
    if (!self)
        co_return;
    if (!printer) {
        order_.toast(trKey(QStringLiteral("printer_not_connected")));
        co_return;
    }
    auto print = PrinterService::instance().printBytes(printer, bytes, preview);
    co_await print;
}

void BillCheckout::setSavingBill(bool on)
{
    assignProperty(this, isSavingBill_, on, &BillCheckout::isSavingBillChanged);
}

void BillCheckout::setGuestBillPrinting(bool on)
{
    assignProperty(this, isGuestBillPrinting_, on, &BillCheckout::isGuestBillPrintingChanged);
}

// The flag goes up before the first wait, so a second press already finds isSavingBill() true and
// returns. When the answer is false the flag is lowered here, since the callers then return at
// once without touching it.
QCoro::Task<bool> BillCheckout::startSaving()
{
    QPointer<BillCheckout> self(this);
    setSavingBill(true);
    if (context_->editModesOn() || !order_.stillOurs)
        co_return true;
    auto check = order_.stillOurs();
    const bool ours = co_await check;
    if (self && !ours)
        setSavingBill(false);
    co_return ours;
}

// The table is read from the context at the time of the call. finishSale calls this after
// clearOrder, so clearing an order must leave the selected table in the context.
QCoro::Task<> BillCheckout::freeTable()
{
    if (!tableRelease_)
        co_return;
    auto release = tableRelease_(context_->selectedTable());
    co_await release;
}

void BillCheckout::refreshMenuFigures()
{
    emit SalesEvents::instance().billSaved();
}

// Each step waits for the one before, and after each wait the checkout may be gone, in which case
// the rest is dropped. The flags in `end` pick the steps, but clearing the order and resetting the
// payment happen for every kind of order.
QCoro::Task<> BillCheckout::finishSale(SaleEnd end)
{
    QPointer<BillCheckout> self(this);
    if (end.refreshMenu)
        refreshMenuFigures();
    if (end.dropOrderNumber) {
        auto dropNumber = orderNumbers_->clearOrderNumberForContext();
        co_await dropNumber;
        if (!self)
            co_return;
    }
    auto clearing = order_.clearOrder();
    co_await clearing;
    if (!self)
        co_return;
    // Only once its order is gone: a table with an open order is never free.
    if (end.freeTable) {
        auto release = freeTable();
        co_await release;
        if (!self)
            co_return;
    }
    // The next number is asked for only after the old one is dropped and the order cleared, so
    // neither step can wipe it.
    if (end.fetchNextNumber) {
        auto nextNumber = orderNumbers_->getOrderNumber(false);
        co_await nextNumber;
        if (!self)
            co_return;
    }
    payment_->reset();
    // The edit modes stay on until the lines and amounts are cleared, because what is due depends
    // on whether the order is a refund.
    if (end.leaveEditModes) {
        context_->setEditModes(false, false, false);
    }
    // The cashier may have left the payment screen while the bill was saved.
    int screens = end.screensToClose;
    // With two screens to close and the payment screen still showing, back() runs twice; if the
    // cashier has already left it, once. A count of 0 may drop to -1 here, which the loop below
    // treats as nothing to close.
    if (Router::instance().currentPath() != paymentViewFile())
        --screens;
    for (; screens > 0; --screens)
        Router::instance().back(end.result);
}

// The kind of order and its ending are fixed before the first wait, since finishSale switches the
// edit modes off. An order is finished only when the server has answered; without an answer it
// stays on the screen.
QCoro::Task<> BillCheckout::printBill()
{
    if (isSavingBill())
        co_return; // a second press while the first save runs
    if (!payment_->validatePayments() || refuseOverpayment())
        co_return;
    QPointer<BillCheckout> self(this);
    const OrderKind kind = orderKind();
    const SaleEnd end = saleEnd(kind, true);
    auto starting = startSaving();
    const bool started = co_await starting;
    if (!self || !started)
        co_return;
    // Whatever throws while sending or printing skips finishSale, so the order remains on the
    // screen.
    try {
        auto send = sendBill(true);
        const auto answer = co_await send;
        if (!self)
            co_return;
        if (!answer) {
            fail(trKey(QStringLiteral("failed_to_process_bill")));
        } else {
            const QByteArray receipt = decodedBillPayload(answer->printEscposB64);
            // An answer without a receipt still counts as a stored bill: the cashier is told, and
            // finishSale runs just as after printing.
            if (receipt.isEmpty()) {
                order_.toast(trKey(QStringLiteral("nothing_to_print")));
            } else {
                order_.toast(savedNotice(kind));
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
            order_.toast(trKey(QStringLiteral("print_failed")));
    }
    // Lowered only after finishSale has ended, so no new save can begin while the order is being
    // cleared.
    if (self)
        setSavingBill(false);
}

// Follows the same guards as printBill but asks for no receipt and never touches the printer.
QCoro::Task<> BillCheckout::saveBillWithoutPrinting()
{
    if (isSavingBill())
        co_return;
    if (!payment_->validatePayments() || refuseOverpayment())
        co_return;
    QPointer<BillCheckout> self(this);
    const OrderKind kind = orderKind();
    // Fills the failure toast: an edit gives "update", a refund "refund", and every other kind
    // "create".
    const QString action = kind == OrderKind::edit     ? QStringLiteral("update")
                           : kind == OrderKind::refund ? QStringLiteral("refund")
                                                       : QStringLiteral("create");
    auto starting = startSaving();
    const bool started = co_await starting;
    if (!self || !started)
        co_return;
    try {
        auto send = sendBill(false);
        const auto answer = co_await send;
        if (!self)
            co_return;
        // Only the payment screen closes here; finishSale is not called, so the order's lines
        // stay.
        if (!answer) {
            closePaymentScreen({});
            order_.toast(trParams(QStringLiteral("failed_to_action_bill"), {{QStringLiteral("action"), action}}));
        } else {
            order_.toast(savedNotice(kind));
            auto finish = finishSale(saleEnd(kind, false));
            co_await finish;
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error in _saveBillWithoutPrinting: " << error.what();
    }
    if (self)
        setSavingBill(false);
}

// Renders the order without startSaving or finishSale, so nothing is cleared and no screen closes.
// It has a flag of its own, apart from the one for saving.
QCoro::Task<> BillCheckout::printGuestBill()
{
    if (isGuestBillPrinting())
        co_return; // a second press while the first guest bill renders
    QPointer<BillCheckout> self(this);
    setGuestBillPrinting(true);
    try {
        if (lines_->items().isEmpty()) {
            order_.toast(trKey(QStringLiteral("please_add_item")));
        } else if (client_) {
            const BillsServices services(*client_);
            auto render = services.renderGuestBill(guestBillRequest());
            const auto answer = co_await render;
            if (!self)
                co_return;
            // The bytes are empty both without an answer and with an empty payload, so the missing
            // answer is tested first to tell a failed request from nothing to print.
            const QByteArray bytes = answer ? decodedBillPayload(answer->payloadBase64) : QByteArray();
            if (!answer) {
                fail(trKey(QStringLiteral("failed_to_process_bill")));
            } else if (bytes.isEmpty()) {
                order_.toast(trKey(QStringLiteral("nothing_to_print")));
            } else {
                // Without a printer the order, its table and the screen stay as they are.
                auto print = printOnSavedPrinter(bytes, answer->preview);
                co_await print;
            }
        }
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error in _printBill: " << error.what();
        if (self)
            order_.toast(trKey(QStringLiteral("print_failed")));
    }
    if (self)
        setGuestBillPrinting(false);
}

} // namespace orvek
