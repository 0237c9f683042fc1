/*
 * Loads one stored bill and runs its actions. onInit starts four independent reads, for the
 * receipt, the lines with the customer, the payments and the sequence state; lines, payments and
 * sequence together decide when an edit may begin. A coroutine that touches members after a wait
 * keeps a QPointer to the controller and tests it first, as the page may have gone meanwhile. The
 * action flags serve QML and also turn a second press away. Edit and refund pack the loaded data
 * into route arguments for the sales page.
 */
#include "sales/screens/billhistory/controllers/billhistory_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "printers/services/printer_service.h"
#include "core/storages/secure_storage.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/user_files.h"
#include "core/utils/variant_json.h"
#include "json/ordered_json.h"
#include "sales/screens/billhistory/models/bill_pdf.h"
#include "platform/share/share_service.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcServices)

namespace orvek {

namespace {

// The bills list hands the bill over as its JSON fields, a customer's history as
// the bill itself.
BillsModel billOfArgument(const QVariant &argument)
{
    // The exact type is tested first, so a bill handed over as itself skips the trip through JSON.
    if (argument.metaType() == QMetaType::fromType<BillsModel>())
        return argument.value<BillsModel>();
    try {
        const Json json = variantToJson(argument);
        if (json.is_object())
            return BillsModel::fromJson(json);
        qCWarning(lcServices).noquote() << "The bill view's argument is not a bill";
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "The bill view's argument cannot be read: " + QString::fromUtf8(error.what());
    }
    // An argument of the wrong shape, or one that throws while being read, ends as an empty bill.
    // The page still opens, and billIdText() then gives an empty string.
    return {};
}

} // namespace

// bill_ is set here and not reassigned later, which is what lets isRefund be a CONSTANT property.
BillhistoryController::BillhistoryController(BackendClient &client, QVariant argument, QObject *parent)
    : Controller(parent), billListService_(client), billsServices_(client), customerService_(client),
      bill_(billOfArgument(argument))
{
}

// The tasks are started without being awaited: each runs to its first wait and then continues by
// itself, so a slow receipt does not hold back the payments. They may finish in any order.
void BillhistoryController::onInit()
{
    Controller::onInit();
    renderBillById();
    loadData();
    getPaymentByBillId();
    loadSequenceState();
}

// Stores the value before emitting, so a binding that reads the property on the signal sees the
// new state. An unchanged value emits nothing. The flag and the signal are passed separately, so
// the caller must pair them correctly.
void BillhistoryController::setFlag(bool &flag, bool on, void (BillhistoryController::*changed)())
{
    if (flag == on)
        return;
    flag = on;
    emit(this->*changed)();
}

// A failed read empties both receipt fields instead of keeping old ones; printReceiptBytes then
// finds nothing to send.
QCoro::Task<> BillhistoryController::renderBillById()
{
    QPointer<BillhistoryController> self(this);
    setFlag(isRendering_, true, &BillhistoryController::isRenderingChanged);
    auto render = billListService_.renderBillById(billIdText());
    const std::optional<RenderBillByIdModel> answer = co_await render;
    if (!self)
        co_return;
    receiptBase64_ = answer ? answer->base64.value_or(QString()) : QString();
    receiptPreview_ = answer ? answer->preview.value_or(QString()) : QString();
    emit receiptChanged();
    setFlag(isRendering_, false, &BillhistoryController::isRenderingChanged);
}

// Runs the two reads in turn. The customer is read even when the lines failed, as its id comes
// from the bill and not from the lines.
QCoro::Task<> BillhistoryController::loadData()
{
    QPointer<BillhistoryController> self(this);
    auto lines = getBillListByBillId();
    co_await lines;
    if (!self)
        co_return;
    auto customer = getCustomerDetailsById();
    co_await customer;
}

// A failed read leaves the lines as they were. An empty list counts as not loaded, so neither edit
// nor refund can start from it.
QCoro::Task<> BillhistoryController::getBillListByBillId()
{
    QPointer<BillhistoryController> self(this);
    auto read = billListService_.getBillListByBillId(billIdText());
    std::optional<QList<BillListModel>> lines = co_await read;
    if (!self || !lines)
        co_return;
    billItems_ = std::move(*lines);
    // editReady() is computed from several flags, so its value is taken before and after the
    // change to see whether it needs a signal of its own.
    const bool wasReady = editReady();
    setFlag(linesLoaded_, !billItems_.isEmpty(), &BillhistoryController::linesLoadedChanged);
    if (editReady() != wasReady)
        emit editReadyChanged();
}

// The input must be one of the flags editReady() reads. For example, with lines and payments in
// and the sequence open, raising sequenceKnown_ turns editReady() from false to true and emits
// once; if the payments were still missing, it would stay false and nothing would be emitted.
void BillhistoryController::setEditInput(bool &input, bool value)
{
    const bool wasReady = editReady();
    input = value;
    if (editReady() != wasReady)
        emit editReadyChanged();
}

QCoro::Task<> BillhistoryController::getPaymentByBillId()
{
    QPointer<BillhistoryController> self(this);
    auto read = billListService_.getPaymentByBillId(billIdText());
    std::optional<QList<PaymentModel>> payments = co_await read;
    if (!self || !payments)
        co_return;
    // The list is stored before the flag goes up, because the signal may start an edit that reads
    // it.
    payments_ = std::move(*payments);
    setEditInput(paymentsLoaded_, true);
}

QCoro::Task<> BillhistoryController::loadSequenceState()
{
    QPointer<BillhistoryController> self(this);
    auto read = billListService_.isSequenceClosed(billIdText());
    const std::optional<bool> closed = co_await read;
    if (!self)
        co_return;
    // The closed state has to be stored before sequenceKnown_ goes up. In the other order,
    // editReady() could turn true for a moment on a closed sequence's bill.
    sequenceClosed_ = closed.value_or(false);
    setEditInput(sequenceKnown_, true);
    emit sequenceStateChanged();
}

// A missing, null or empty id means a bill without a customer and clears the list. An id of
// another JSON type, or a failed read, leaves the list unchanged.
QCoro::Task<> BillhistoryController::getCustomerDetailsById()
{
    QPointer<BillhistoryController> self(this);
    const std::optional<Json> &id = bill_.customerId;
    // The order of the tests matters: the optional is checked before it is dereferenced, and the
    // type before the text is taken out.
    if (!id || id->is_null() || (id->is_string() && id->get<std::string>().empty())) {
        customers_.clear();
        co_return;
    }
    if (!id->is_string())
        co_return; // only a text names a customer
    auto read = customerService_.getCustomerDetailsById(QString::fromStdString(id->get<std::string>()));
    std::optional<QList<CustomerModel>> found = co_await read;
    if (self && found)
        customers_ = std::move(*found);
}

// The flag goes up before the first wait, so a second press returns at once. It comes down whether
// or not the bytes were sent, as printReceiptBytes answers false instead of throwing for a
// std::exception.
QCoro::Task<> BillhistoryController::printBill()
{
    if (isPrinting_)
        co_return;
    QPointer<BillhistoryController> self(this);
    setFlag(isPrinting_, true, &BillhistoryController::isPrintingChanged);
    auto print = printReceiptBytes();
    co_await print;
    if (self)
        setFlag(isPrinting_, false, &BillhistoryController::isPrintingChanged);
}

// The printer output says what happened (no printer, the screen printer, a failed
// connection); a failure here shows nothing more.
QCoro::Task<bool> BillhistoryController::printReceiptBytes()
{
    if (receiptBase64_.isEmpty())
        co_return false;
    try {
        const QByteArray bytes = QByteArray::fromBase64(receiptBase64_.toLatin1());
        // The preview is copied before the first wait and no member is read after it, so this
        // coroutine can finish without checking that the controller still exists.
        const QString preview = receiptPreview_;
        auto read = SecureStorage::getPrinter();
        const std::optional<SavedPrinter> printer = co_await read;
        auto send = PrinterService::instance().printBytes(printer, bytes, preview);
        const bool sent = co_await send;
        co_return sent;
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "Reprint failed: " + QString::fromUtf8(error.what());
    }
    co_return false;
}

// Guards writeAndShare with isSharing_, which keeps two shares from writing the same file at once.
QCoro::Task<> BillhistoryController::shareBill()
{
    if (isSharing_)
        co_return;
    QPointer<BillhistoryController> self(this);
    setFlag(isSharing_, true, &BillhistoryController::isSharingChanged);
    auto share = writeAndShare();
    co_await share;
    if (self)
        setFlag(isSharing_, false, &BillhistoryController::isSharingChanged);
}

// Contains no co_await, so it runs to its end without suspending and needs no QPointer. Each
// failure before the share is thrown as an exception and meets in the one handler below, which
// logs it and shows it.
QCoro::Task<> BillhistoryController::writeAndShare()
{
    try {
        const std::optional<QString> date =
            bill_.createdAt ? std::optional<QString>(formatStoreDateTime(*bill_.createdAt)) : std::nullopt;
        const QString name = billPdfFileName(bill_.invoiceNumber, date);
        // Kept where the member finds it again, and they are told where.
        const QString folder = userFilesFolder();
        if (folder.isEmpty())
            throw std::runtime_error("there is no documents or downloads folder");
        const QString path = QDir(folder).filePath(name);
        // Tests whether a page count came back at all, not what the count is.
        if (!writeBillPdf(path, receiptPreview_))
            throw std::runtime_error("the PDF could not be written to " + QDir::toNativeSeparators(path).toStdString());
        // Set once the file exists and before it is shared, so the path is kept even when the
        // share does not go through.
        lastPdfPath_ = path;
        const QString message = trKey(QStringLiteral("bill_receipt"));
        const auto outcome = platform::ShareService::current().shareFile(
            path, platform::ShareContent{message, message, QFileInfo(path).fileName()});
        if (!outcome.handedOver)
            qCWarning(lcServices).noquote() << "Error sharing bill: " + outcome.reason;
        // A share that was not handed over still reports the saved file, as a warning, because the
        // PDF has been written by then.
        Messenger::instance().toast(savedFileMessage(QStringLiteral("bill_saved_as"), path, outcome),
                                    outcome.handedOver ? Messenger::Success : Messenger::Warning);
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "Error sharing bill: " + QString::fromUtf8(error.what());
        Messenger::instance().toast(QStringLiteral("Could not share the bill: ") + QString::fromUtf8(error.what()),
                                    Messenger::Error);
    }
    co_return;
}

QString BillhistoryController::removeBlock() const
{
    return sequenceClosed_ ? trKey(QStringLiteral("bill_sequence_closed_no_remove")) : QString();
}

// The block is tested before the question is asked, so a closed sequence's bill gets no dialog.
// Declining, or a controller gone while the dialog was open, deletes nothing.
QCoro::Task<> BillhistoryController::askAndDelete()
{
    if (!removeBlock().isEmpty())
        co_return;
    QPointer<BillhistoryController> self(this);
    const QString key = isRefund() ? QStringLiteral("delete_refund_conf") : QStringLiteral("delete_bill_conf");
    const QString message =
        AppTranslations::fill(trKey(key), {{QStringLiteral("number"), bill_.invoiceNumber.value_or(QString())}});
    auto asked = Messenger::instance().confirm(trKey(QStringLiteral("delete_bill_q")), message,
                                               trKey(QStringLiteral("delete")), trKey(QStringLiteral("cancel")));
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    auto removal = deleteBill(billIdText());
    co_await removal;
}

// The id is taken by value because the coroutine's frame must own it across the wait.
QCoro::Task<> BillhistoryController::deleteBill(QString billId)
{
    if (isDeleting_)
        co_return;
    QPointer<BillhistoryController> self(this);
    setFlag(isDeleting_, true, &BillhistoryController::isDeletingChanged);
    auto removal = billsServices_.deleteBill(billId);
    const bool deleted = co_await removal;
    if (!self)
        co_return;
    setFlag(isDeleting_, false, &BillhistoryController::isDeletingChanged);
    // Only a successful removal leaves the page; after a failure the bill stays on screen with the
    // flag down, so it can be tried again.
    if (deleted)
        Router::instance().back(true);
}

// Builds both hand-offs from what is loaded at the moment of the call. An edit gets all payments
// and isRefundEdit; a refund gets an empty "payments" value and refundedItem instead. For a
// refund, refundedLines_ must therefore be filled first, as handOff does.
QVariantMap BillhistoryController::handOffArguments(bool refund) const
{
    QVariantList lines;
    for (const BillListModel &line : billItems_)
        lines.append(jsonToVariant(line.toJson()));
    // A bill without metadata or without an order number passes an invalid QVariant, not a zero or
    // an empty text.
    const QVariant orderNo = bill_.metadata && bill_.metadata->orderNumber
                                 ? QVariant(*bill_.metadata->orderNumber)
                                 : QVariant();
    QVariantMap arguments{
        {QStringLiteral("orderNo"), orderNo},
        {QStringLiteral("bill"), jsonToVariant(bill_.toJson())},
        {QStringLiteral("billItem"), lines},
        {QStringLiteral("customer"), customers_.isEmpty() ? QVariant() : QVariant::fromValue(customers_.first())},
        {QStringLiteral("payment"), payments_.isEmpty() ? QVariant() : jsonToVariant(payments_.first().toJson())},
        // An edit starts from what the bill's payments paid, and asks only for the difference.
        {QStringLiteral("payments"), refund ? QVariant() : QVariant(paymentVariants())},
        {QStringLiteral("isEdit"), !refund},
        {QStringLiteral("isRefund"), refund},
    };
    if (!refund)
        arguments.insert(QStringLiteral("isRefundEdit"), isRefund());
    if (refund) {
        QVariantList refunded;
        for (const BillListModel &line : refundedLines_)
            refunded.append(jsonToVariant(line.toJson()));
        arguments.insert(QStringLiteral("refundedItem"), refunded);
    }
    return arguments;
}

QVariantList BillhistoryController::paymentVariants() const
{
    QVariantList payments;
    for (const PaymentModel &payment : payments_)
        payments.append(jsonToVariant(payment.toJson()));
    return payments;
}

QCoro::Task<> BillhistoryController::refundBill()
{
    auto handing = handOff(true);
    co_await handing;
}

QCoro::Task<> BillhistoryController::editBill()
{
    auto handing = handOff(false);
    co_await handing;
}

// Shared path of edit and refund. A refund needs only the lines, while an edit also needs the
// payments and a sequence known to be open. Either flag blocks both actions, so an edit cannot
// start while a refund is being prepared.
QCoro::Task<> BillhistoryController::handOff(bool refund)
{
    // An edit saved from an empty cart would wipe the bill: nothing goes before the lines.
    if (!linesLoaded_ || isEditing_ || isRefunding_)
        co_return;
    if (!refund && !editReady())
        co_return;
    QPointer<BillhistoryController> self(this);
    // A reference to the member itself, so after a wait it may be used only once self has been
    // checked.
    bool &flag = refund ? isRefunding_ : isEditing_;
    const auto changed = refund ? &BillhistoryController::isRefundingChanged : &BillhistoryController::isEditingChanged;
    setFlag(flag, true, changed);
    if (refund) {
        // What earlier refunds gave back: this one gives back the rest, with its share of the discount.
        auto read = billListService_.getRefundedLines(billIdText());
        std::optional<QList<BillListModel>> refunded = co_await read;
        if (!self)
            co_return;
        // Without knowing what was already given back the refund does not start; lowering the flag
        // makes the button usable again.
        if (!refunded) {
            setFlag(flag, false, changed);
            co_return;
        }
        refundedLines_ = std::move(*refunded);
    }
    // The flag stays up until the task of the opened route ends, which keeps a second hand-off out
    // meanwhile.
    auto sales = Router::instance().toNamed(QStringLiteral("/billing"), handOffArguments(refund));
    co_await sales;
    if (self)
        setFlag(flag, false, changed);
}

void BillhistoryController::close()
{
    // Closing returns the same result, true, as a deletion, so the page behind cannot tell the two
    // apart by it.
    Router::instance().back(true);
}

} // namespace orvek
