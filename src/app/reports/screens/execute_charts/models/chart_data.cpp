/*
 * Turns the rows of a report into the points of its chart. chartPointsOf picks the converter from
 * the row type the variant holds. Categories and products are ordered by amount, closings by time,
 * and the sales log is added up per day; the other reports keep the order of their rows. The
 * converters share no state and leave the rows they are given unchanged.
 */
#include "reports/screens/execute_charts/models/chart_data.h"

#include <algorithm>
#include <map>

namespace orvek {

namespace chart_data {

template<class Row, class Total>
QList<ChartData> byTotalDescending(const QList<Row> &rows, Total point)
{
    QList<ChartData> points;
    points.reserve(rows.size());
    for (const Row &row : rows)
        points.append(point(row));
    // The stable sort keeps equal totals in row order: 5, 9, 5 becomes 9, then the first 5, then
    // the second, so ties do not change places between fetches of the same rows.
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartData &a, const ChartData &b) { return a.total > b.total; });
    return points;
}

} // namespace chart_data

QString chartDayLabel(const QDate &day)
{
    // The year is a plain number after % 100: 2026 gives 26, and 2005 gives 5, not 05.
    return QStringLiteral("%1/%2/%3").arg(day.day()).arg(day.month()).arg(day.year() % 100);
}

QString chartAmountText(Money amount)
{
    QString text = QString::fromStdString(amount.text());
    // One zero at most is cut: "1500.00" becomes "1500.0", "15.50" becomes "15.5" and "0.25"
    // stays. Cutting them all would leave "1500." with a bare point.
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

QList<ChartData> dailySalesPoints(const QList<DailySales> &rows)
{
    QList<ChartData> points;
    for (const auto &row : rows)
        points.append({row.date ? chartDayLabel(row.date->date()) : QString(), row.total.value_or(Money()), std::nullopt});
    return points;
}

QList<ChartData> hourlySalesPoints(const QList<HourlySales> &rows)
{
    QList<ChartData> points;
    for (const auto &row : rows)
        points.append({row.hour.value_or(QString()), row.total.value_or(Money()), std::nullopt});
    return points;
}

QList<ChartData> categoryPoints(const QList<SalesbyCategory> &rows)
{
    return chart_data::byTotalDescending(rows, [](const SalesbyCategory &row) {
        // A missing quantity becomes 0 rather than staying unset, so the bar tooltip shows "0" and
        // not "-".
        return ChartData{row.shownName(), row.total.value_or(Money()), row.qty.value_or(0.0)};
    });
}

QList<ChartData> topProducts(const QList<SalesbyProduct> &rows)
{
    return chart_data::byTotalDescending(rows, [](const SalesbyProduct &row) {
        return ChartData{row.shownName(), row.total.value_or(Money()), row.qty.value_or(0.0)};
    });
}

QList<ChartData> paymentPoints(const QList<SalesbyPaymentMethod> &rows)
{
    QList<ChartData> points;
    // The row order matters here: fillPie pulls out the first slice, which is the first row's.
    for (const auto &row : rows)
        points.append({row.shownMethod(), row.total.value_or(Money()), std::nullopt});
    return points;
}

QList<ChartData> closedCashPoints(const QList<ClosedCash> &rows)
{
    // The rows are sorted, not the points, because a point keeps only the day's label and two
    // closings of one day could no longer be told apart by time. The copy is needed as the rows
    // are const.
    QList<ClosedCash> sorted = rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ClosedCash &a, const ClosedCash &b) {
        // With one time missing, the closing that has one goes first. With both missing neither
        // precedes the other, which keeps the ordering valid for the sort and leaves them in row
        // order.
        if (!a.closedAtLocal || !b.closedAtLocal)
            return a.closedAtLocal.has_value() && !b.closedAtLocal.has_value();
        return *a.closedAtLocal < *b.closedAtLocal;
    });
    QList<ChartData> points;
    for (const auto &row : sorted)
        points.append({row.closedAtLocal ? chartDayLabel(row.closedAtLocal->date()) : QString(),
                       row.total.value_or(Money()), std::nullopt});
    return points;
}

QList<ChartData> salesLogPoints(const QList<SalesLog> &rows)
{
    // Each day of the time the backend wrote (its offset kept), in calendar order.
    std::map<QDate, Money> days;
    // Bills of 10.00 and 5.50 on one day add up to a single point of 15.50; a day's sum starts
    // from a default Money when its first bill is met.
    for (const auto &row : rows) {
        if (row.dateLocal)
            days[row.dateLocal->date()] += row.total.value_or(Money());
    }
    QList<ChartData> points;
    // Days are keyed by date and not by label, since as text "10/3/26" would sort before "5/3/26".
    for (const auto &[day, total] : days)
        points.append({chartDayLabel(day), total, std::nullopt});
    return points;
}

QList<ChartData> chartPointsOf(const ReportRows &rows)
{
    // One overload per row type: std::visit needs a match for each alternative, so a new type in
    // ReportRows will not compile until it has its converter here. The empty alternative gives no
    // points.
    struct Points
    {
        QList<ChartData> operator()(std::monostate) const { return {}; }
        QList<ChartData> operator()(const QList<DailySales> &r) const { return dailySalesPoints(r); }
        QList<ChartData> operator()(const QList<HourlySales> &r) const { return hourlySalesPoints(r); }
        QList<ChartData> operator()(const QList<SalesbyCategory> &r) const { return categoryPoints(r); }
        QList<ChartData> operator()(const QList<SalesbyProduct> &r) const { return topProducts(r); }
        QList<ChartData> operator()(const QList<SalesbyPaymentMethod> &r) const { return paymentPoints(r); }
        QList<ChartData> operator()(const QList<ClosedCash> &r) const { return closedCashPoints(r); }
        QList<ChartData> operator()(const QList<SalesLog> &r) const { return salesLogPoints(r); }
    };
    return std::visit(Points{}, rows);
}

} // namespace orvek
