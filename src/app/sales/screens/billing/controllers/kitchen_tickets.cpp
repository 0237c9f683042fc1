#include "sales/screens/billing/controllers/kitchen_tickets.h"

#include "core/assign_property.h"
#include "core/messenger.h"
#include "core/storages/secure_storage.h"
#include "core/translations/app_translations.h"
#include "printers/services/printer_rules.h"
#include "printers/services/printer_service.h"
#include "sales/controllers/held_order_saver.h"
#include "sales/models/held_order_payload.h"
#include "sales/screens/billing/controllers/order_lines.h"
#include "sales/screens/billing/models/kot_send_status.h"

#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>

Q_DECLARE_LOGGING_CATEGORY(lcBilling)

namespace orvek {

namespace {

bool isKitchenPending(const QString &status)
{
    return status == kotstatus::notSent || status == kotstatus::cancelled;
}

// Lines no kitchen printer is mapped to go to printer 1, the counter's as a rule: said
// where it happens, with where the mapping is made, once a second printer stands to map
// them to. "" when nothing went there for want of a mapping.
QString unmappedKitchenLinesNote(const QList<KotRenderModel::Job> &jobs, const QList<SavedPrinter> &printers)
{
    if (printers.size() < 2)
        return {};
    QStringList names;
    for (const auto &job : jobs)
        for (const auto &item : job.items)
            if (item.printerDefaulted.value_or(false) && item.name && !names.contains(*item.name))
                names.append(*item.name);
    if (names.isEmpty())
        return {};
    return trParams(QStringLiteral("kot_items_to_default_printer"),
                    {{QStringLiteral("items"), names.join(QStringLiteral(", "))},
                     {QStringLiteral("printer"), printers.first().name.value_or(QStringLiteral("1"))}});
}

} // namespace

KitchenTickets::KitchenTickets(BackendClient *client, HeldOrderSaver *saver, const OrderLines *lines,
                               std::function<QDateTime()> clock, QObject *parent)
    : QObject(parent), saver_(saver), lines_(lines), clock_(std::move(clock))
{
    if (client)
        services_.emplace(*client);
}

void KitchenTickets::toast(const QString &text) const
{
    if (order_.toast)
        order_.toast(text);
}

bool KitchenTickets::canSendKOT() const
{
    if (!kitchenOn())
        return false;
    const QList<ProductModel> &all = lines_->items();
    return std::any_of(all.cbegin(), all.cend(),
                       [this](const ProductModel &line) { return isKitchenPending(lines_->resolveKotStatus(line)); });
}

void KitchenTickets::refresh()
{
    assignProperty(this, canSend_, canSendKOT(), &KitchenTickets::canSendKOTChanged);
}

void KitchenTickets::setPrinting(bool on)
{
    assignProperty(this, isPrinting_, on, &KitchenTickets::isKOTPrintingChanged);
}

QCoro::Task<> KitchenTickets::sendKitchenOrderTicket()
{
    if (!canSendKOT() || isPrinting_ || (order_.mayPrint && !order_.mayPrint()))
        co_return;
    QPointer<KitchenTickets> self(this);
    setPrinting(true);
    struct EndOfSend
    {
        QPointer<KitchenTickets> tickets;
        ~EndOfSend()
        {
            if (tickets)
                tickets->setPrinting(false);
        }
    } endOfSend{self};

    // The backend prints what the held order holds, so the order is saved first,
    // also when it has a row: the ticket must carry the lines as they are now, not
    // as the last auto-save left them.
    // The order on the screen; when it left meanwhile (another terminal has it
    // now), its ticket is not this terminal's to send.
    const quint64 generation = saver_->generation();
    try {
        auto save = saver_->saveCurrentOrderToHeld();
        co_await save;
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error saving the order before its KOT:" << error.what();
    }
    if (!self || saver_->generation() != generation)
        co_return;
    const QString heldId = saver_->currentHeldOrderId();
    if (heldId.isEmpty()) {
        toast(trKey(QStringLiteral("hold_order_before_kot")));
        co_return;
    }

    try {
        if (!canSendKOT()) {
            toast(trKey(QStringLiteral("nothing_to_print")));
            co_return;
        }
        std::optional<KotRenderModel> answer;
        if (services_) {
            auto call = services_->sendKOT(heldId);
            answer = co_await call;
            if (!self)
                co_return;
        }
        auto listRead = SecureStorage::getSavedPrintersList();
        const QList<SavedPrinter> printers = co_await listRead;
        if (!self)
            co_return;
        const QList<KotRenderModel::Job> jobs = answer ? answer->jobs : QList<KotRenderModel::Job>{};
        if (jobs.isEmpty()) {
            toast(trKey(QStringLiteral("nothing_to_print")));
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
                toast(trKey(QStringLiteral("printer_not_connected")));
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
        sentAt_ = localTimeText(clock_());
        applyKotUpdatesAfterSend(marked);

        // After the save the line updates started.
        auto rewrite = saver_->rewriteRow();
        co_await rewrite;
        if (!self || saver_->generation() != generation)
            co_return;
        // A printer that refused its job has said so already.
        const QString unmapped = unmappedKitchenLinesNote(jobs, printers);
        if (everyJobPrinted && unmapped.isEmpty())
            toast(trKey(QStringLiteral("kot_printed_successfully")));
        else if (everyJobPrinted)
            Messenger::instance().snackbar(trKey(QStringLiteral("kot_printed_successfully")), unmapped,
                                           Messenger::Warning);
    } catch (const std::exception &error) {
        qCWarning(lcBilling).noquote() << "Error sending KOT: " + QString::fromUtf8(error.what());
        if (self)
            toast(trKey(QStringLiteral("failed_to_print_kot")));
    }
}

void KitchenTickets::applyKotUpdatesAfterSend(const std::optional<QStringList> &printedLineIds)
{
    if (!kitchenOn())
        return;
    const QList<ProductModel> all = lines_->items();
    QList<ProductModel> kept;
    kept.reserve(all.size());
    for (const auto &line : all) {
        const bool printed = !printedLineIds || (line.lineId && printedLineIds->contains(*line.lineId));
        const QString status = lines_->resolveKotStatus(line);
        if (printed && status == kotstatus::cancelled)
            continue; // the kitchen knows: the line leaves the order
        kept.append(printed && status == kotstatus::notSent ? line.copyWith({.kotSendStatus = kotstatus::sent}) : line);
    }
    if (order_.replaceLines)
        order_.replaceLines(std::move(kept));
}

} // namespace orvek
