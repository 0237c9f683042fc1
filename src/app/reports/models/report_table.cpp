/*
 * Turns typed report rows into the text cells of the preview and the export, along with the column
 * headers and the sums. ReportTable holds the rows as one variant; its cell methods visit it
 * through cellsOf with Cells, which has an overload per record, and previewSums visits it with
 * Sums. The column order is written in three places that must agree: headerKeys, numericIndices
 * and the lists Cells returns.
 */
#include "reports/models/report_table.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "money/order_arithmetic.h"

#include <cmath>

namespace orvek {

namespace report_table {

// Decides one thing: whether a product's price cell is worked out from the row or taken as the
// backend sent it.
enum class Purpose { Preview, Export };

// An absent amount shows as a zero amount, not as a blank cell.
QString money(const std::optional<Money> &amount)
{
    return moneyCellText(amount.value_or(Money()));
}

// A quantity is shown as an amount is, to two decimals half-up, though it is no amount.
QString quantity(std::optional<double> count)
{
    const double value = count.value_or(0.0);
    // 3.456 becomes 346 hundredths, shown as 3.46. An absent quantity counts as 0 here, though
    // unitPriceOf takes it as 1.
    if (const auto hundredths = scaled::fromDouble(value, 2, DecimalQuantity::kLargest))
        return QString::fromStdString(scaled::text(*hundredths, 2));
    // Beyond any quantity a bill holds: shown as it is rather than cut to a bound.
    return std::isfinite(value) ? QString::number(value, 'f', 2) : QString();
}

// The price of one piece: what the product took before tax over the quantity sold,
// rounded half-up once. Nothing when the quantity is 0 (sold and refunded alike)
// or no quantity to the gram; an absent quantity counts one.
std::optional<Money> unitPriceOf(const SalesbyProduct &row)
{
    const Money net = row.total.value_or(Money()) - row.tax.value_or(Money());
    const auto sold = DecimalQuantity::fromDouble(row.qty.value_or(1.0));
    if (!sold || sold->thousandths() == 0)
        return std::nullopt;
    const std::int64_t thousandths = sold->thousandths();
    // The quantity is in thousandths, so the net times 1000 over it is the price of one: 11.00
    // with 1.00 tax for 2.5 sold is 10.00 * 1000 / 2500 = 4.00. When refunds outweigh sales, as
    // with -10.00 over -2.5, both signs are turned so that the divisor stays positive, and the
    // price is 4.00 again.
    return thousandths > 0 ? net.scaledBy(1000, thousandths) : (-net).scaledBy(1000, -thousandths);
}

// Counts keep the default and show 0 when absent; bill and sequence numbers pass an empty string,
// as a 0 there would read as a real number.
QString whole(std::optional<qint64> number, const QString &absent = QStringLiteral("0"))
{
    return number ? QString::number(*number) : absent;
}

QString text(const std::optional<QString> &value)
{
    return value.value_or(QString());
}

// Holds the formatter by reference, so it must not outlive it; ReportTable builds one for each
// call from the formatter it shares. The cells follow the order of headerKeys, not that of the
// record's members.
struct Cells
{
    const StoreDateFormatter &formats;
    Purpose purpose;

    QString dateTime(const std::optional<QDateTime> &value) const
    {
        return value ? formats.dateTime(*value) : QString();
    }

    QStringList operator()(const DailySales &row) const
    {
        return {row.date ? formats.day(row.date->date()) : QString(), whole(row.bills), money(row.sales),
                money(row.tax), money(row.total)};
    }
    QStringList operator()(const HourlySales &row) const
    {
        return {text(row.hour), whole(row.bills), money(row.total)};
    }
    QStringList operator()(const SalesbyCategory &row) const
    {
        return {row.shownName(), quantity(row.qty), money(row.total)};
    }
    QStringList operator()(const SalesbyProduct &row) const
    {
        // The export carries the unit_price field, while the preview divides the takings by the
        // quantity, so the two can show different prices for the same row.
        if (purpose == Purpose::Export)
            return {row.shownName(), quantity(row.qty), money(row.unitPrice), money(row.tax), money(row.total)};
        const auto price = unitPriceOf(row);
        // A price that cannot be worked out stays blank; money() would turn it into a zero price.
        return {row.shownName(), quantity(row.qty), price ? money(price) : QString(), money(row.tax),
                money(row.total)};
    }
    QStringList operator()(const SalesbyPaymentMethod &row) const
    {
        return {row.shownMethod(), whole(row.bills), money(row.total)};
    }
    QStringList operator()(const ClosedCash &row) const
    {
        // An absent time or sequence number leaves its cell blank, while absent bills and total
        // show as zero.
        return {dateTime(row.openedAtLocal), dateTime(row.closedAtLocal), whole(row.sequenceNo, QString()),
                whole(row.bills), money(row.total)};
    }
    QStringList operator()(const SalesLog &row) const
    {
        return {dateTime(row.dateLocal), whole(row.billNo, QString()), text(row.customerName),
                text(row.transactionType), money(row.tax), money(row.total)};
    }
};

QStringList cellsOf(const ReportRows &rows, qsizetype index, const Cells &cells)
{
    return std::visit(
        [&](const auto &list) -> QStringList {
            if constexpr (std::is_same_v<std::decay_t<decltype(list)>, std::monostate>)
                return {};
            else
                return cells(list.at(index));
        },
        rows);
}

// Adds rows into a ReportSums the caller owns. Reports without a tax column pass no tax, which
// adds zero.
struct Sums
{
    ReportSums &sums;
    void add(const std::optional<Money> &total, const std::optional<Money> &tax = std::nullopt) const
    {
        sums.total += total.value_or(Money());
        sums.tax += tax.value_or(Money());
    }
    void operator()(const DailySales &row) const { add(row.total, row.tax); }
    void operator()(const HourlySales &row) const { add(row.total); }
    void operator()(const SalesbyCategory &row) const { add(row.total); }
    void operator()(const SalesbyProduct &row) const { add(row.total, row.tax); }
    void operator()(const SalesbyPaymentMethod &row) const { add(row.total); }
    void operator()(const ClosedCash &row) const { add(row.total); }
    void operator()(const SalesLog &row) const { add(row.total, row.tax); }
};

} // namespace report_table

QString moneyCellText(Money amount) { return QString::fromStdString(amount.text()); }

// The way back from moneyCellText. Text that does not parse counts as a zero amount, so the caller
// cannot tell it from a real zero.
Money moneyOfCell(const QString &text) { return Money::parse(text.toStdString()).value_or(Money()); }

QStringList ReportColumns::headerKeys(const QString &key)
{
    switch (reportKindOf(key)) {
    case ReportKind::DailySales:
        return {"report_column_date", "report_column_bills", "report_column_sales", "report_column_tax",
                "report_column_total"};
    case ReportKind::HourlySales: return {"report_column_hour", "report_column_bills", "report_column_total"};
    case ReportKind::SalesByCategory: return {"report_column_category", "report_column_qty", "report_column_total"};
    case ReportKind::SalesByProduct:
        return {"report_column_product", "report_column_qty", "report_column_price", "report_column_tax",
                "report_column_total"};
    case ReportKind::SalesByPayment:
        return {"report_column_payment_method", "report_column_bills", "report_column_total"};
    case ReportKind::ClosedCash:
        return {"report_column_opened_at", "report_column_closed_at", "report_column_sequence_no",
                "report_column_bills", "report_column_total"};
    case ReportKind::SalesLog:
        return {"report_column_date", "report_column_bill_no", "report_column_customer", "report_column_type",
                "report_column_tax", "report_column_total"};
    case ReportKind::Unknown: break;
    }
    // One column for an unknown key, to go with the single cell that previewCells and exportCells
    // give for untyped rows.
    return {"report_column_data"};
}

// The texts are looked up at the time of the call; ReportTable asks once, in its constructor, and
// keeps the result.
QStringList ReportColumns::headers(const QString &key)
{
    QStringList shown;
    for (const QString &headerKey : headerKeys(key))
        shown.append(trKey(headerKey));
    return shown;
}

// Goes by words inside the key, so it needs the key and not its translation: "report_column_bills"
// is numeric, "report_column_bill_no" is not.
bool ReportColumns::isNumericHeader(const QString &headerKey)
{
    const QString lower = headerKey.toLower();
    for (const char *word : {"qty", "amount", "total", "tax", "price", "sales", "bills"}) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

QList<int> ReportColumns::numericIndices(const QString &key)
{
    // Positions count from 0. The sequence number of a closed cash (2) and the bill number of the
    // sales log (1) are left out, as they identify a row and are no amounts or counts.
    switch (reportKindOf(key)) {
    case ReportKind::DailySales: return {1, 2, 3, 4};
    case ReportKind::HourlySales: return {1, 2};
    case ReportKind::SalesByCategory: return {1, 2};
    case ReportKind::SalesByProduct: return {1, 2, 3, 4};
    case ReportKind::SalesByPayment: return {1, 2};
    case ReportKind::ClosedCash: return {3, 4};
    case ReportKind::SalesLog: return {4, 5};
    case ReportKind::Unknown: break;
    }
    return {};
}

int ReportColumns::totalColumn(const QStringList &headerKeys)
{
    // The first match wins: the daily sales keys give 4. The single key of an unknown report gives
    // -1.
    for (int i = 0; i < headerKeys.size(); ++i) {
        if (headerKeys.at(i).toLower().contains(QLatin1String("total")))
            return i;
    }
    return -1;
}

int ReportColumns::taxColumn(const QStringList &headerKeys)
{
    // Gives 3 for the daily sales keys, and -1 for the hourly, category, payment and closed cash
    // reports, which have no tax column.
    for (int i = 0; i < headerKeys.size(); ++i) {
        if (headerKeys.at(i).toLower().contains(QLatin1String("tax")))
            return i;
    }
    return -1;
}

// The headers are looked up from key_, as the parameter has been moved from.
ReportTable::ReportTable(QString key, ReportRows rows, std::shared_ptr<const StoreDateFormatter> formats)
    : key_(std::move(key)), rows_(std::move(rows)), formats_(std::move(formats)),
      headers_(ReportColumns::headers(key_))
{
}

QStringList ReportTable::previewCells(qsizetype row) const
{
    // Untyped rows are answered before the formatter is touched; typed rows need formats_ to be
    // set.
    if (std::holds_alternative<std::monostate>(rows_))
        return {QStringLiteral("Unknown data type")};
    return report_table::cellsOf(rows_, row, {*formats_, report_table::Purpose::Preview});
}

QStringList ReportTable::exportCells(qsizetype row) const
{
    // One blank cell keeps the row as wide as the single header of an unknown key.
    if (std::holds_alternative<std::monostate>(rows_))
        return {QString()};
    return report_table::cellsOf(rows_, row, {*formats_, report_table::Purpose::Export});
}

ReportSums ReportTable::previewSums() const
{
    ReportSums sums;
    std::visit(
        [&sums](const auto &list) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(list)>, std::monostate>) {
                // Adds the amounts themselves, not the cell texts. Untyped rows have nothing to
                // loop over and leave the sums as they began.
                for (const auto &row : list)
                    report_table::Sums{sums}(row);
            }
        },
        rows_);
    return sums;
}

} // namespace orvek
