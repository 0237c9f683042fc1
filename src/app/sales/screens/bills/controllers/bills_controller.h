#pragma once

#include "core/controller.h"
#include "core/paging_controller.h"
#include "sales/services/bill_list_service.h"
#include "sales/services/bills_services.h"
#include "customers/services/customer_service.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The store's past bills and refunds, newest first, ten a page, narrowed by a
// search and the filter sheet. Any filter change reads the list again from its
// start. Each row is shown with the first payment's method and the customer's
// name, read once per visit.
class BillsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by BillsBinding")
    Q_PROPERTY(orvek::PagingController *pagingController READ pagingController CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(QString invoiceNumberFilter READ invoiceNumberFilter WRITE setInvoiceNumberFilter NOTIFY invoiceNumberFilterChanged)
    Q_PROPERTY(QString customerNameFilter READ customerNameFilter WRITE setCustomerNameFilter NOTIFY customerNameFilterChanged)
    Q_PROPERTY(QString transactionTypeFilter READ transactionTypeFilter WRITE setTransactionTypeFilter NOTIFY transactionTypeFilterChanged)
    // Whole cents, or null for no condition.
    Q_PROPERTY(QVariant minAmountCents READ minAmountCents NOTIFY minAmountChanged)
    Q_PROPERTY(QVariant maxAmountCents READ maxAmountCents NOTIFY maxAmountChanged)
    // A date-time, or null for no condition.
    Q_PROPERTY(QVariant fromDate READ fromDateValue NOTIFY fromDateChanged)
    Q_PROPERTY(QVariant toDate READ toDateValue NOTIFY toDateChanged)
    Q_PROPERTY(bool hasFilters READ hasFilters NOTIFY filtersChanged)
public:
    explicit BillsController(BackendClient &client, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    PagingController *pagingController() const { return paging_; }
    QString searchQuery() const { return searchQuery_; }
    QString invoiceNumberFilter() const { return invoiceNumberFilter_; }
    QString customerNameFilter() const { return customerNameFilter_; }
    QString transactionTypeFilter() const { return transactionTypeFilter_; }
    std::optional<Money> minAmount() const { return minAmount_; }
    std::optional<Money> maxAmount() const { return maxAmount_; }
    std::optional<QDateTime> fromDate() const { return fromDate_; }
    std::optional<QDateTime> toDate() const { return toDate_; }
    QVariant minAmountCents() const;
    QVariant maxAmountCents() const;
    QVariant fromDateValue() const;
    QVariant toDateValue() const;
    bool hasFilters() const;

    void setSearchQuery(const QString &text);
    void setInvoiceNumberFilter(const QString &text);
    void setCustomerNameFilter(const QString &text);
    void setTransactionTypeFilter(const QString &type);
    void setMinAmount(std::optional<Money> amount);
    void setMaxAmount(std::optional<Money> amount);
    void setFromDate(std::optional<QDateTime> moment);
    void setToDate(std::optional<QDateTime> moment);

    const QHash<QString, PaymentModel> &paymentsByBillId() const { return paymentsByBillId_; }
    const QHash<QString, CustomerModel> &customersById() const { return customersById_; }

    // One page at the offset: its bills once their payments and new customers are read.
    QCoro::Task<QVariantList> fetchPage(int pageKey);

    // The search field's text, submitted.
    Q_INVOKABLE void submitSearch(const QString &text);
    // The filter sheet's copies as it opens: "invoice", "customer", "type", "min" and
    // "max" (texts, the amounts with two decimals), "from" and "to" (date-times or null).
    Q_INVOKABLE QVariantMap filterCopies() const;
    // "apply": the same keys; the amounts are read in the store's locale as the
    // decimal typed, half-up to the cent, and one that does not read sets no condition.
    Q_INVOKABLE void applyFilters(const QVariantMap &copies);
    // The days the range picker offers: {"first", "last", "initial"} ("yyyy-MM-dd").
    Q_INVOKABLE QVariantMap rangeBounds() const;
    // "yyyy-MM-dd" of a date-time copy, "" for none.
    Q_INVOKABLE QString dayOf(const QVariant &moment) const;
    // A picked day range: {"from": its first day at 00:00:00, "to": its last at 23:59:59}.
    Q_INVOKABLE QVariantMap dayRange(const QString &first, const QString &last) const;
    // Minutes from midnight of a date-time copy, or the fallback for none.
    Q_INVOKABLE int minuteOf(const QVariant &moment, int fallback) const;
    // A picked time window of today, in minutes from midnight: {"from", "to"}.
    Q_INVOKABLE QVariantMap todayWindow(int startMinute, int endMinute) const;
    // The two read-only fields of the sheet for the copies: {"dateRange", "timeRange"}.
    Q_INVOKABLE QVariantMap rangeTexts(const QVariant &from, const QVariant &to) const;
    Q_INVOKABLE void refreshPaging();
    // Opens the bill of the row; the list reloads when it closes with true.
    Q_INVOKABLE void openBill(int row);

signals:
    void searchQueryChanged();
    void invoiceNumberFilterChanged();
    void customerNameFilterChanged();
    void transactionTypeFilterChanged();
    void minAmountChanged();
    void maxAmountChanged();
    void fromDateChanged();
    void toDateChanged();
    void filtersChanged();

private:
    QCoro::Task<> mergePayments(QList<BillsModel> bills);
    QCoro::Task<> cacheCustomers(QList<BillsModel> bills);
    QCoro::Task<> openAndReload(BillsModel bill);
    QVariantMap rowOf(const BillsModel &bill) const;
    QString modeOf(const BillsModel &bill) const;
    void scheduleRefresh();

    BillsServices billsServices_;
    BillListService billListService_;
    CustomerService customerService_;
    QHash<QString, PaymentModel> paymentsByBillId_;
    QHash<QString, CustomerModel> customersById_;
    QHash<QString, BillsModel> billsById_;
    QString searchQuery_;
    QString invoiceNumberFilter_;
    QString customerNameFilter_;
    QString transactionTypeFilter_;
    std::optional<Money> minAmount_;
    std::optional<Money> maxAmount_;
    std::optional<QDateTime> fromDate_;
    std::optional<QDateTime> toDate_;
    PagingController *paging_ = nullptr;
    bool refreshScheduled_ = false;
};

} // namespace orvek
