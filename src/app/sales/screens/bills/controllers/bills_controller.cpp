/*
 * Drives the bills list: filters, paging, the lookups that complete each row, and opening a bill.
 * A filter setter that changes its value emits a signal, which queues one refresh; paging then
 * calls fetchPage, which reads bills, fills the payment and customer caches and only then builds
 * the rows. Bills are also kept by id, so that a tapped row can be turned back into its full
 * record. Opening one navigates to its detail screen and reloads the list if that screen answers
 * true. The coroutines recheck that the controller still exists after each wait.
 */
#include "sales/screens/bills/controllers/bills_controller.h"

#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/utils/amount_parser.h"
#include "core/utils/date_picker_bounds.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/icu_formatting.h"
#include "core/utils/text_direction.h"
#include "core/utils/variant_json.h"
#include "json/ordered_json.h"
#include "money/money.h"
#include "store/models/payment_method_name.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QJSValue>
#include <QSet>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcServices)

namespace orvek {

namespace {

constexpr int billsPageSize = 10;
// The fields of a row (rowOf) that a bill's card shows.
const QList<QByteArray> billCardFields{"isRefund", "title", "mode", "table", "customer", "time", "total"};

// The customer id of a bill as text: a text as it is, any other value as its JSON.
QString billCustomerIdText(const BillsModel &bill)
{
    // The id is held as raw JSON. The text "42" and the number 42 both come out as 42, so they
    // share one entry in the customer cache.
    if (!bill.customerId || bill.customerId->is_null())
        return {};
    if (bill.customerId->is_string())
        return QString::fromStdString(bill.customerId->get<std::string>());
    return QString::fromStdString(bill.customerId->dump());
}

QVariant billsOptionalVariant(const std::optional<Money> &value)
{
    // Amounts leave as whole cents, and an unset one as an invalid QVariant rather than zero.
    return value ? QVariant(qint64(value->cents())) : QVariant();
}

QVariant billsOptionalVariant(const std::optional<QDateTime> &value)
{
    return value ? QVariant(*value) : QVariant();
}

std::optional<QDateTime> billsMomentOf(const QVariant &value)
{
    // A value from QML may arrive wrapped in a QJSValue, so it is unwrapped before the null check
    // and the date conversion.
    const QVariant plain =
        value.metaType() == QMetaType::fromType<QJSValue>() ? value.value<QJSValue>().toVariant() : value;
    if (!plain.isValid() || plain.isNull())
        return std::nullopt;
    const QDateTime moment = plain.toDateTime();
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

QString billsAmountText(const std::optional<Money> &amount)
{
    return amount ? QString::fromStdString(amount->text()) : QString();
}

// A typed amount as the decimal it was typed as; nothing when it does not read or is beyond any bill.
std::optional<Money> billsAmountOf(const QString &text)
{
    // Either step can give nothing: the text may not parse, or the number may not fit a Money.
    // Both end as no limit on the amount.
    const std::optional<double> amount = parseStoreAmount(text);
    return amount ? Money::fromDouble(*amount) : std::nullopt;
}

// A date-time of the sheet in the device's zone, in the store's locale.
QString billsMomentText(const QDateTime &moment, const char *pattern)
{
    // ICU hands over ownership of the zone, hence the unique_ptr. If formatting gives nothing, the
    // moment is shown as ISO text.
    auto zone = std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    return icu_formatting::formatInstant(moment, QString::fromUtf8(pattern), currentStoreLocale(), *zone)
        .value_or(moment.toString(Qt::ISODate));
}

} // namespace

BillsController::BillsController(BackendClient &client, QObject *parent)
    : Controller(parent), billsServices_(client), billListService_(client), customerService_(client)
{
}

void BillsController::onInit()
{
    Controller::onInit();
    paging_ = new PagingController(billsPageSize, billCardFields, [this](int key) { return fetchPage(key); }, this);
    // Each of these signals has two effects: it queues a reload and it raises the collective
    // filtersChanged. A new filter needs its signal in this list, or changing it leaves the rows
    // as they were.
    for (auto signal : {&BillsController::searchQueryChanged, &BillsController::invoiceNumberFilterChanged,
                        &BillsController::customerNameFilterChanged, &BillsController::transactionTypeFilterChanged,
                        &BillsController::minAmountChanged, &BillsController::maxAmountChanged,
                        &BillsController::fromDateChanged, &BillsController::toDateChanged}) {
        connect(this, signal, this, &BillsController::scheduleRefresh);
        connect(this, signal, this, &BillsController::filtersChanged);
    }
}

void BillsController::onClose()
{
    // Drops the connections from this object to itself, so a filter changed after closing no
    // longer queues a reload.
    disconnect(this, nullptr, this, nullptr);
    Controller::onClose();
}

QVariant BillsController::minAmountCents() const { return billsOptionalVariant(minAmount_); }
QVariant BillsController::maxAmountCents() const { return billsOptionalVariant(maxAmount_); }
QVariant BillsController::fromDateValue() const { return billsOptionalVariant(fromDate_); }
QVariant BillsController::toDateValue() const { return billsOptionalVariant(toDate_); }

bool BillsController::hasFilters() const
{
    // The search text is left out: it reloads the list like a filter but does not count as one
    // here.
    return !invoiceNumberFilter_.isEmpty() || !customerNameFilter_.isEmpty() || !transactionTypeFilter_.isEmpty()
        || minAmount_ || maxAmount_ || fromDate_ || toDate_;
}

void BillsController::setSearchQuery(const QString &text)
{
    // The setters return early on an equal value, so reapplying the same filters emits nothing and
    // causes no reload.
    if (text == searchQuery_)
        return;
    searchQuery_ = text;
    emit searchQueryChanged();
}

void BillsController::setInvoiceNumberFilter(const QString &text)
{
    if (text == invoiceNumberFilter_)
        return;
    invoiceNumberFilter_ = text;
    emit invoiceNumberFilterChanged();
}

void BillsController::setCustomerNameFilter(const QString &text)
{
    if (text == customerNameFilter_)
        return;
    customerNameFilter_ = text;
    emit customerNameFilterChanged();
}

void BillsController::setTransactionTypeFilter(const QString &type)
{
    if (type == transactionTypeFilter_)
        return;
    transactionTypeFilter_ = type;
    emit transactionTypeFilterChanged();
}

void BillsController::setMinAmount(std::optional<Money> amount)
{
    // Two unset amounts compare as equal, so clearing an amount that is already clear does
    // nothing.
    if (amount == minAmount_)
        return;
    minAmount_ = amount;
    emit minAmountChanged();
}

void BillsController::setMaxAmount(std::optional<Money> amount)
{
    if (amount == maxAmount_)
        return;
    maxAmount_ = amount;
    emit maxAmountChanged();
}

void BillsController::setFromDate(std::optional<QDateTime> moment)
{
    if (moment == fromDate_)
        return;
    fromDate_ = moment;
    emit fromDateChanged();
}

void BillsController::setToDate(std::optional<QDateTime> moment)
{
    if (moment == toDate_)
        return;
    toDate_ = moment;
    emit toDateChanged();
}

// Several filters change in one "apply": the list is read once, after all of them.
void BillsController::scheduleRefresh()
{
    if (refreshScheduled_)
        return;
    refreshScheduled_ = true;
    // A zero timeout runs once control is back in the event loop, after the setters of the current
    // call. Seven changed filters thus give one reload. The flag is cleared before refreshing, so
    // a change made during the refresh can queue another.
    QTimer::singleShot(0, this, [this] {
        refreshScheduled_ = false;
        refreshPaging();
    });
}

void BillsController::refreshPaging()
{
    // Paging exists only from onInit on; before that there is nothing to refresh.
    if (paging_)
        paging_->refresh();
}

QCoro::Task<QVariantList> BillsController::fetchPage(int pageKey)
{
    // The controller may be destroyed while this coroutine waits. The pointer then turns null, and
    // it must be checked after each co_await before a member is touched.
    QPointer<BillsController> self(this);
    BillQuery query;
    // The filters are copied into the query before the first wait, so a later change does not
    // alter this request. The page key is used directly as the offset.
    query.customerName = customerNameFilter_;
    query.from = fromDate_;
    query.invoiceNumber = invoiceNumberFilter_;
    query.offset = pageKey;
    query.to = toDate_;
    query.maxAmount = maxAmount_;
    query.minAmount = minAmount_;
    query.searchQuery = searchQuery_;
    query.transactionType = transactionTypeFilter_;
    auto read = billsServices_.fetchBills(query);
    const std::optional<QList<BillsModel>> bills = co_await read;
    if (!self)
        co_return QVariantList();
    // A failed read is logged and gives an empty page instead of raising.
    if (!bills) {
        qCWarning(lcServices).noquote() << "No bills found for pageKey: " + QString::number(pageKey);
        co_return QVariantList();
    }
    // Payments and customers are awaited before the rows are built, because rowOf and modeOf look
    // only in the caches. Building rows earlier would show ids for names and miss the paid method.
    auto payments = mergePayments(*bills);
    co_await payments;
    if (!self)
        co_return QVariantList();
    auto customers = cacheCustomers(*bills);
    co_await customers;
    if (!self)
        co_return QVariantList();
    QVariantList rows;
    for (const BillsModel &bill : *bills) {
        // A bill without an id still gets a row but is not remembered for openBill.
        if (bill.id)
            billsById_.insert(*bill.id, bill);
        rows.append(rowOf(bill));
    }
    co_return rows;
}

// The list is taken by value, so the coroutine owns it for as long as it is suspended.
QCoro::Task<> BillsController::mergePayments(QList<BillsModel> bills)
{
    QPointer<BillsController> self(this);
    QStringList ids;
    for (const BillsModel &bill : bills)
        if (bill.id && !bill.id->isEmpty())
            ids.append(*bill.id);
    if (ids.isEmpty())
        co_return;
    auto read = billListService_.getPaymentsByBillIds(ids);
    const std::optional<QList<PaymentModel>> payments = co_await read;
    // Without an answer the cache stays as it was, and modeOf falls back to the bill's own
    // metadata.
    if (!self || !payments)
        co_return;
    // The first payment per bill in this answer wins: Cash followed by Card for the same bill
    // keeps Cash. The set covers this answer only, so a later read still replaces what an earlier
    // one stored.
    QSet<QString> seen;
    for (const PaymentModel &payment : *payments) {
        if (!payment.billId || seen.contains(*payment.billId))
            continue;
        seen.insert(*payment.billId);
        paymentsByBillId_.insert(*payment.billId, payment);
    }
}

QCoro::Task<> BillsController::cacheCustomers(QList<BillsModel> bills)
{
    QPointer<BillsController> self(this);
    QStringList ids;
    for (const BillsModel &bill : bills) {
        const QString id = billCustomerIdText(bill);
        // Several bills of one customer lead to a single lookup.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    for (const QString &id : ids) {
        // Customers are read one after another, and only those not cached yet: ten bills of three
        // customers, one of them known, cost two requests. A cached customer is not read again, so
        // its name stays as first read.
        if (customersById_.contains(id))
            continue;
        auto read = customerService_.getCustomerDetailsById(id);
        const std::optional<QList<CustomerModel>> found = co_await read;
        if (!self)
            co_return;
        // A customer not found is not cached, so the next page naming that id asks again.
        if (found && !found->isEmpty())
            customersById_.insert(id, found->first());
    }
}

QString BillsController::modeOf(const BillsModel &bill) const
{
    // The stored method stays as it is ("Cash"); the card names it in the screens' language.
    const auto shown = [](const QString &method) { return shownPaymentMethodName(method, method); };
    // The payment read from the backend goes first, then the method in the bill's metadata, then a
    // dash.
    if (bill.id) {
        const auto payment = paymentsByBillId_.constFind(*bill.id);
        if (payment != paymentsByBillId_.constEnd() && payment->method)
            return shown(*payment->method);
    }
    if (bill.metadata && bill.metadata->paymentMethod)
        return shown(*bill.metadata->paymentMethod);
    return QStringLiteral("-");
}

QVariantMap BillsController::rowOf(const BillsModel &bill) const
{
    QString customer;
    const QString customerId = billCustomerIdText(bill);
    if (!customerId.isEmpty()) {
        const auto cached = customersById_.constFind(customerId);
        // A customer that is not cached, or has no name, is shown by id. The row stays blank only
        // when the bill has no customer.
        customer = cached != customersById_.constEnd() && cached->name && !cached->name->isEmpty() ? *cached->name
                                                                                                    : customerId;
    }
    const bool refund = bill.isRefund();
    // The keys must include those in billCardFields. The id is not shown on the card but lets
    // openBill find the bill.
    return {
        {QStringLiteral("id"), bill.id.value_or(QString())},
        {QStringLiteral("isRefund"), refund},
        // The number as the receipt prints it, left to right in any language.
        {QStringLiteral("title"), trKey(refund ? QStringLiteral("refund") : QStringLiteral("bill")) + QStringLiteral(" #")
                                      + leftToRight(bill.invoiceNumber.value_or(QStringLiteral("-")))},
        {QStringLiteral("mode"), modeOf(bill)},
        {QStringLiteral("table"), bill.metadata ? bill.metadata->tableName.value_or(QString()) : QString()},
        {QStringLiteral("customer"), customer},
        {QStringLiteral("time"), bill.createdAt ? formatStoreDateTime(*bill.createdAt) : QStringLiteral("-")},
        {QStringLiteral("total"), getCurrencySymbol() + formatCurrency(bill.grandTotal.value_or(Money()))},
    };
}

void BillsController::submitSearch(const QString &text)
{
    // Trimmed before the comparison in the setter, so added spaces at the ends do not reload the
    // list.
    setSearchQuery(text.trimmed());
}

QVariantMap BillsController::filterCopies() const
{
    // Editable copies for the filter sheet: amounts go out as text, and nothing changes until
    // applyFilters takes them back. Both methods must use the same keys.
    return {{QStringLiteral("invoice"), invoiceNumberFilter_},
            {QStringLiteral("customer"), customerNameFilter_},
            {QStringLiteral("type"), transactionTypeFilter_},
            {QStringLiteral("min"), billsAmountText(minAmount_)},
            {QStringLiteral("max"), billsAmountText(maxAmount_)},
            {QStringLiteral("from"), fromDateValue()},
            {QStringLiteral("to"), toDateValue()}};
}

void BillsController::applyFilters(const QVariantMap &copies)
{
    // A key missing from the map reads as an empty value, so it clears its text or date filter
    // instead of leaving it alone.
    setInvoiceNumberFilter(copies.value(QStringLiteral("invoice")).toString().trimmed());
    setCustomerNameFilter(copies.value(QStringLiteral("customer")).toString().trimmed());
    setTransactionTypeFilter(copies.value(QStringLiteral("type")).toString());
    setMinAmount(billsAmountOf(copies.value(QStringLiteral("min")).toString()));
    setMaxAmount(billsAmountOf(copies.value(QStringLiteral("max")).toString()));
    setFromDate(billsMomentOf(copies.value(QStringLiteral("from"))));
    setToDate(billsMomentOf(copies.value(QStringLiteral("to"))));
}

QVariantMap BillsController::rangeBounds() const
{
    const QDate today = QDate::currentDate();
    // Only the day of the start filter is passed on; its time of day plays no part in the bounds.
    return datePickerBounds(fromDate_ ? std::optional<QDate>(fromDate_->date()) : std::nullopt, std::nullopt,
                            std::nullopt, today)
        .toVariant();
}

QString BillsController::dayOf(const QVariant &moment) const
{
    const auto value = billsMomentOf(moment);
    return value ? isoDay(value->date()) : QString();
}

int BillsController::minuteOf(const QVariant &moment, int fallback) const
{
    const auto value = billsMomentOf(moment);
    // Minutes since midnight, with seconds dropped: 14:30:45 gives 870.
    return value ? value->time().hour() * 60 + value->time().minute() : fallback;
}

QVariantMap BillsController::dayRange(const QString &first, const QString &last) const
{
    const auto start = dayOfIso(first);
    const auto end = dayOfIso(last);
    // One unreadable day voids the whole range, so the caller gets an empty map and not half a
    // range.
    if (!start || !end)
        return {};
    // Both days are included whole, from the first second of one to 23:59:59 of the other. The
    // same day given twice covers that day.
    return {{QStringLiteral("from"), QDateTime(*start, QTime(0, 0, 0))},
            {QStringLiteral("to"), QDateTime(*end, QTime(23, 59, 59))}};
}

QVariantMap BillsController::todayWindow(int startMinute, int endMinute) const
{
    const QDate today = QDate::currentDate();
    // Splits minutes since midnight into hour and minute: 570 becomes 09:30. Values must lie in 0
    // to 1439, since 1440 would give hour 24, which QTime holds as invalid.
    return {{QStringLiteral("from"), QDateTime(today, QTime(startMinute / 60, startMinute % 60, 0))},
            {QStringLiteral("to"), QDateTime(today, QTime(endMinute / 60, endMinute % 60, 0))}};
}

QVariantMap BillsController::rangeTexts(const QVariant &from, const QVariant &to) const
{
    const auto start = billsMomentOf(from);
    const auto end = billsMomentOf(to);
    // With neither end set both texts are empty; with only one, a dash stands for the other side
    // of the arrow.
    if (!start && !end)
        return {{QStringLiteral("dateRange"), QString()}, {QStringLiteral("timeRange"), QString()}};
    const auto text = [](const std::optional<QDateTime> &moment, const char *pattern) {
        return moment ? billsMomentText(*moment, pattern) : QStringLiteral("—");
    };
    const QString arrow = QStringLiteral(" → ");
    return {{QStringLiteral("dateRange"),
             text(start, "d MMM, yyyy • hh:mm a") + arrow + text(end, "d MMM, yyyy • hh:mm a")},
            {QStringLiteral("timeRange"), text(start, "hh:mm a") + arrow + text(end, "hh:mm a")}};
}

void BillsController::openBill(int row)
{
    if (!paging_)
        return;
    // The row carries only display values, so its id leads back to the full bill kept by
    // fetchPage.
    const QString id = paging_->at(row).toMap().value(QStringLiteral("id")).toString();
    const auto found = billsById_.constFind(id);
    if (found == billsById_.constEnd())
        return;
    // Works on a copy, so the method written below does not reach the cached bill.
    BillsModel bill = *found;
    if (!bill.metadata)
        bill.metadata = MetadataBill{};
    // The detail screen gets the method as the card shows it, already in the screens' language, or
    // a dash when none is known.
    bill.metadata->paymentMethod = modeOf(bill);
    // The returned task is not awaited. A QCoro task starts at once and runs on without its
    // handle, so this method returns while the detail screen is open.
    openAndReload(std::move(bill));
}

QCoro::Task<> BillsController::openAndReload(BillsModel bill)
{
    QPointer<BillsController> self(this);
    const QVariant argument = jsonToVariant(bill.toJson());
    auto detail = Router::instance().toNamed(QStringLiteral("/billhistory"), argument);
    const QVariant result = co_await detail;
    // Requires a real bool that is true. Without the type check, a non-empty text or a non-zero
    // number could convert to true and reload the list.
    if (self && result.typeId() == QMetaType::Bool && result.toBool())
        refreshPaging();
}

} // namespace orvek
