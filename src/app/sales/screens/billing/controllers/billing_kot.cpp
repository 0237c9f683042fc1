// Kitchen order tickets: the lines the kitchen has not seen, and the
// cancellations it has not seen, go to the kitchen printers the backend names.
#include "sales/screens/billing/controllers/billing_controller.h"
#include "sales/screens/billing/models/kot_send_status.h"

#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/services/kot_services.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

using kotstatus::notSent;
using kotstatus::sent;
using kotstatus::cancelled;

bool isPending(const QString &status)
{
    return status == notSent || status == cancelled;
}

} // namespace

bool BillingController::watchKotState()
{
    connect(this, &BillingController::orderItemsChanged, this, &BillingController::kotStateChanged);
    connect(this, &BillingController::switchesChanged, this, &BillingController::kotStateChanged);
    return true;
}

bool BillingController::canSendKOT() const
{
    if (!isKOTEnable_)
        return false;
    return std::any_of(orderItems_.cbegin(), orderItems_.cend(),
                       [this](const ProductModel &line) { return isPending(resolveKotStatus(line)); });
}

void BillingController::setKOTPrinting(bool on)
{
    if (isKOTPrinting_ == on)
        return;
    isKOTPrinting_ = on;
    emit kotStateChanged();
}

void BillingController::printKOT()
{
    sendKitchenOrderTicket();
}

QCoro::Task<> BillingController::sendKitchenOrderTicket()
{
    // One ticket at a time: a second press during a send would print the lines twice.
    if (!canSendKOT() || isKOTPrinting_ || !requireRight(QStringLiteral("pos.kot")))
        co_return;
    QPointer<BillingController> self(this);
    setKOTPrinting(true);
    struct EndOfSend
    {
        QPointer<BillingController> controller;
        ~EndOfSend()
        {
            if (controller)
                controller->setKOTPrinting(false);
        }
    } endOfSend{self};

    // The backend prints what the held order holds, so the order is saved first,
    // also when it has a row: the ticket must carry the lines as they are now, not
    // as the last auto-save left them.
    try {
        auto save = heldSaver_->saveCurrentOrderToHeld();
        co_await save;
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error saving the order before its KOT:" << error.what();
    }
    if (!self)
        co_return;
    const QString heldId = heldSaver_->currentHeldOrderId();
    if (heldId.isEmpty()) {
        showToast(translated("hold_order_before_kot"));
        co_return;
    }

    try {
        if (!canSendKOT()) {
            showToast(translated("nothing_to_print"));
            co_return;
        }
        const KotServices services(BackendClient::instance());
        auto call = services.sendKOT(heldId);
        const std::optional<KotRenderModel> answer = co_await call;
        if (!self)
            co_return;
        auto listRead = SecureStorage::getSavedPrintersList();
        const QList<SavedPrinter> printers = co_await listRead;
        if (!self)
            co_return;
        const QList<KotRenderModel::Job> jobs = answer ? answer->jobs : QList<KotRenderModel::Job>{};
        if (jobs.isEmpty()) {
            showToast(translated("nothing_to_print"));
            co_return;
        }

        // Which lines came out: a line of a job its printer refused stays due.
        QStringList printedLines, refusedLines;
        bool linesNamed = false, everyJobPrinted = true;
        std::optional<std::optional<SavedPrinter>> defaultPrinter; // read once, when a job needs it
        for (const auto &job : jobs) {
            const qint64 number = job.printerNo.value_or(1);
            // Clamped first: a huge number must not wrap onto a saved printer.
            const int position = int(std::clamp<qint64>(number, 0, printers.size() + 1));
            std::optional<SavedPrinter> printer = printerByNumber(printers, position);
            if (!printer) {
                if (!defaultPrinter) {
                    auto read = SecureStorage::getPrinter();
                    defaultPrinter = co_await read;
                    if (!self)
                        co_return;
                }
                printer = *defaultPrinter;
            }
            if (!printer) {
                // The lines stay due, so the next ticket carries them again.
                showToast(translated("printer_not_connected"));
                co_return;
            }
            bool jobPrinted = true;
            const QString payload = job.payloadBase64.value_or(QString());
            if (!payload.isEmpty()) {
                const QByteArray bytes = QByteArray::fromBase64(payload.toLatin1());
                auto print = PrinterService::instance().printBytes(printer, bytes, job.preview);
                jobPrinted = co_await print;
                if (!self)
                    co_return;
            }
            everyJobPrinted = everyJobPrinted && jobPrinted;
            for (const auto &item : job.items) {
                if (!item.lineId)
                    continue;
                linesNamed = true;
                (jobPrinted ? printedLines : refusedLines).append(*item.lineId);
            }
        }

        std::optional<QStringList> marked; // nothing: every pending line
        if (linesNamed) {
            marked = QStringList{};
            for (const auto &id : printedLines)
                if (!refusedLines.contains(id))
                    marked->append(id);
        } else if (!everyJobPrinted) {
            marked = QStringList{}; // no telling which lines came out: all stay due
        }
        // Every later save of the order carries the time too, or the next one would lose it.
        kotSentAt_ = localTimeText(clock_());
        applyKotUpdatesAfterSend(marked);

        const QString rowId = heldSaver_->currentHeldOrderId();
        if (!rowId.isEmpty()) {
            HeldOrderSaver *saver = heldSaver_.get();
            auto acquiring = saver->acquire(); // after the save the line updates started
            co_await acquiring;
            if (!self)
                co_return;
            try {
                const Json payload = buildHeldOrderPayload();
                auto update = heldServices_.updateHeldOrder(payload, rowId, billingModeName());
                co_await update;
            } catch (...) {
                if (self)
                    saver->release();
                throw;
            }
            if (!self)
                co_return;
            saver->release();
        }
        // A printer that refused its job has said so already.
        if (everyJobPrinted)
            showToast(translated("kot_printed_successfully"));
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error sending KOT: " + QString::fromUtf8(error.what());
        if (self)
            showToast(translated("failed_to_print_kot"));
    }
}

void BillingController::applyKotUpdatesAfterSend(const std::optional<QStringList> &printedLineIds)
{
    if (!isKOTEnable_)
        return;
    QList<ProductModel> lines;
    lines.reserve(orderItems_.size());
    for (const auto &line : orderItems_) {
        const bool printed = !printedLineIds || (line.lineId && printedLineIds->contains(*line.lineId));
        const QString status = resolveKotStatus(line);
        if (printed && status == cancelled)
            continue; // the kitchen knows: the line leaves the order
        lines.append(printed && status == notSent ? line.copyWith({.kotSendStatus = sent}) : line);
    }
    orderItems_ = std::move(lines);
    if (selectedIndex_ >= orderItems_.size())
        selectedIndex_ = -1;
    emit orderItemsChanged();
    recalculateTotals();
}

} // namespace orvek
