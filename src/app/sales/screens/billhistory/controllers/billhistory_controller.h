#pragma once

#include "core/controller.h"
#include "sales/services/bill_list_service.h"
#include "sales/services/bills_services.h"
#include "customers/services/customer_service.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// One stored bill shown as its printed receipt, with its actions: share as PDF,
// reprint, edit, refund and remove. The receipt, the lines (then the customer)
// and the payments load side by side on entry.
class BillhistoryController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by BillhistoryBinding")
    Q_PROPERTY(QString receiptPreview READ receiptPreview NOTIFY receiptChanged)
    Q_PROPERTY(bool isRendering READ isRendering NOTIFY isRenderingChanged)
    Q_PROPERTY(bool isSharing READ isSharing NOTIFY isSharingChanged)
    Q_PROPERTY(bool isPrinting READ isPrinting NOTIFY isPrintingChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY isDeletingChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(bool isRefunding READ isRefunding NOTIFY isRefundingChanged)
    Q_PROPERTY(bool isRefund READ isRefund CONSTANT)
    // Edit and refund hand the lines over: they wait for them.
    Q_PROPERTY(bool linesLoaded READ linesLoaded NOTIFY linesLoadedChanged)
    // A bill of a closed cash sequence (its Z report taken) can no longer be edited.
    Q_PROPERTY(bool sequenceClosed READ sequenceClosed NOTIFY sequenceStateChanged)
    // An edit starts from the bill's lines and what its payments paid, and only
    // for a bill whose sequence is known to be open: it waits for all three.
    Q_PROPERTY(bool editReady READ editReady NOTIFY editReadyChanged)
    // Why Remove cannot be pressed ("" when it can): a closed sequence's bill stays,
    // as its Z report counted it.
    Q_PROPERTY(QString removeBlock READ removeBlock NOTIFY sequenceStateChanged)
public:
    // `argument`: the route's bill, a BillsModel as a map of its JSON fields.
    BillhistoryController(BackendClient &client, QVariant argument, QObject *parent = nullptr);

    void onInit() override;

    const BillsModel &bill() const { return bill_; }
    const QList<BillListModel> &billItems() const { return billItems_; }
    const QList<PaymentModel> &payments() const { return payments_; }
    const QList<CustomerModel> &customers() const { return customers_; }
    QString receiptBase64() const { return receiptBase64_; }
    QString receiptPreview() const { return receiptPreview_; }
    bool isRendering() const { return isRendering_; }
    bool isSharing() const { return isSharing_; }
    bool isPrinting() const { return isPrinting_; }
    bool isDeleting() const { return isDeleting_; }
    bool isEditing() const { return isEditing_; }
    bool isRefunding() const { return isRefunding_; }
    bool isRefund() const { return bill_.isRefund(); }
    bool linesLoaded() const { return linesLoaded_; }
    bool sequenceClosed() const { return sequenceClosed_; }
    bool editReady() const { return linesLoaded_ && paymentsLoaded_ && sequenceKnown_ && !sequenceClosed_; }
    QString removeBlock() const;
    // The last PDF written by a share.
    QString lastPdfPath() const { return lastPdfPath_; }

    QCoro::Task<> renderBillById();
    QCoro::Task<> loadData();
    QCoro::Task<> getBillListByBillId();
    QCoro::Task<> getPaymentByBillId();
    QCoro::Task<> getCustomerDetailsById();
    // Reads whether the bill's cash sequence is closed. When it cannot be read the
    // edit stays offered: the backend refuses the edit of a closed sequence's bill.
    QCoro::Task<> loadSequenceState();
    QCoro::Task<> printBill();
    QCoro::Task<> shareBill();
    QCoro::Task<> deleteBill(QString billId);
    QCoro::Task<> refundBill();
    QCoro::Task<> editBill();
    // The route arguments the sales screen gets for an edit or a refund.
    QVariantMap handOffArguments(bool refund) const;

    Q_INVOKABLE void print() { printBill(); }
    Q_INVOKABLE void share() { shareBill(); }
    Q_INVOKABLE void edit() { editBill(); }
    Q_INVOKABLE void refund() { refundBill(); }
    // Asks "Delete bill?" first; nothing while Remove is blocked.
    Q_INVOKABLE void confirmDelete() { askAndDelete(); }
    Q_INVOKABLE void close();

signals:
    void receiptChanged();
    void isRenderingChanged();
    void isSharingChanged();
    void isPrintingChanged();
    void isDeletingChanged();
    void isEditingChanged();
    void isRefundingChanged();
    void linesLoadedChanged();
    void sequenceStateChanged();
    void editReadyChanged();

private:
    QCoro::Task<> askAndDelete();
    QCoro::Task<> handOff(bool refund);
    QCoro::Task<bool> printReceiptBytes();
    QCoro::Task<> writeAndShare();
    void setFlag(bool &flag, bool on, void (BillhistoryController::*changed)());
    // Sets one of what an edit waits for, announcing whether it may start now.
    void setEditInput(bool &input, bool value);
    QString billIdText() const { return bill_.id.value_or(QString()); }
    QVariantList paymentVariants() const;

    BillListService billListService_;
    BillsServices billsServices_;
    CustomerService customerService_;
    BillsModel bill_;
    QList<BillListModel> billItems_;
    QList<BillListModel> refundedLines_; // of the bill's earlier refunds, read when a refund starts
    QList<PaymentModel> payments_;
    QList<CustomerModel> customers_;
    bool isSharing_ = false;
    bool isPrinting_ = false;
    bool isDeleting_ = false;
    bool isEditing_ = false;
    bool isRefunding_ = false;
    bool isRendering_ = false;
    bool linesLoaded_ = false;
    bool paymentsLoaded_ = false;
    bool sequenceKnown_ = false;
    bool sequenceClosed_ = false;
    QString receiptBase64_;
    QString receiptPreview_;
    QString lastPdfPath_;
};

} // namespace orvek
