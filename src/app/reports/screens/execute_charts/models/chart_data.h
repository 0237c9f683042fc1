#pragma once

#include "money/money.h"
#include "reports/models/report_rows.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// One point of a chart: a label and its amount. The quantity is set by the two bar
// charts, for their tooltips.
struct ChartData
{
    QString label;
    Money total;
    std::optional<double> quantity;

    bool operator==(const ChartData &other) const = default;
};

// The day of an axis label: day/month/two-digit year, no leading zeros ("5/3/26").
QString chartDayLabel(const QDate &day);
// An amount as the chart's tooltips and slices show it: no grouping, its cents
// without trailing zeros, always one decimal ("1500.0", "15.5", "0.25").
QString chartAmountText(Money amount);

// The points of each report, from its rows; a missing number counts as 0, a
// missing text as "".
QList<ChartData> dailySalesPoints(const QList<DailySales> &rows);
QList<ChartData> hourlySalesPoints(const QList<HourlySales> &rows);
// Highest total first.
QList<ChartData> categoryPoints(const QList<SalesbyCategory> &rows);
QList<ChartData> topProducts(const QList<SalesbyProduct> &rows);
QList<ChartData> paymentPoints(const QList<SalesbyPaymentMethod> &rows);
// One point per closing, earliest first; closings without a time come last.
QList<ChartData> closedCashPoints(const QList<ClosedCash> &rows);
// One point per day: the totals of its bills, whatever their type; rows without a
// date are left out.
QList<ChartData> salesLogPoints(const QList<SalesLog> &rows);

// The points of whatever report the rows hold.
QList<ChartData> chartPointsOf(const ReportRows &rows);

} // namespace orvek
