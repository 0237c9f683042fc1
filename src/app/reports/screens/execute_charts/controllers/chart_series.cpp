/*
 * Fills the chart's own Qt Charts objects from the controller's points. fillSeries chooses the
 * path by the runtime type of the series: a pie gets slices and legend texts and is done, while
 * bars and lines get their values and then their axes. Old content is replaced on each call, so
 * filling again after a fetch does not pile up data.
 */
#include "reports/screens/execute_charts/controllers/execute_charts_controller.h"

#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QAbstractBarSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>
#include <QtCharts/QXYSeries>

#include <QSet>

namespace orvek {

namespace chart_series {

// A category axis refuses a label it already has; closings of one day share theirs,
// so repeats get invisible marks that keep them apart.
QStringList distinctLabels(const QList<ChartData> &points)
{
    QStringList labels;
    QSet<QString> seen;
    for (const ChartData &point : points) {
        QString label = point.label;
        // Three closings labelled "5/3/26" come out plain, with one mark and with two; a single
        // append would make the third equal to the second.
        while (seen.contains(label))
            label += QChar(0x200B);
        seen.insert(label);
        labels.append(label);
    }
    return labels;
}

// The amount as the value axis draws it, in whole units like its labels: the
// one place a chart's amount becomes a double.
double plottedAmount(const ChartData &point)
{
    return point.total.toDouble();
}

// Both ends start at 0, so the axis includes zero. Totals of 20 and 100 give 0 to 110, a lone -50
// gives -50 to 5, before the ends are rounded to nice numbers.
void fitValueAxis(QValueAxis *axis, const QList<ChartData> &points)
{
    double low = 0;
    double high = 0;
    for (const ChartData &point : points) {
        low = std::min(low, plottedAmount(point));
        high = std::max(high, plottedAmount(point));
    }
    // Without points, or with zeros only, the range would have no height; it becomes 0 to 1.1
    // instead.
    if (high <= low)
        high = low + 1;
    axis->setRange(low, high + (high - low) * 0.1);
    axis->applyNiceNumbers();
}

void fillPie(QPieSeries *pie, const QList<ChartData> &points, const QColor &labelColor)
{
    pie->clear();
    // Zero and negative amounts get a slice too, which keeps slices and points at the same index
    // for the legend below. A negative one has size 0, though its label still shows the amount.
    for (const ChartData &point : points) {
        // The slice shows its value; the legend, below, names it.
        auto *slice = pie->append(chartAmountText(point.total), std::max(0.0, plottedAmount(point)));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelColor(labelColor);
        QFont font = slice->labelFont();
        font.setBold(true);
        slice->setLabelFont(font);
    }
    if (!pie->slices().isEmpty())
        pie->slices().first()->setExploded(true);
    // A series knows its chart only once it has been added to one. Legend markers take over the
    // slice labels, here the amounts, so they are renamed after the slices exist.
    if (QChart *chart = pie->chart()) {
        const auto markers = chart->legend()->markers(pie);
        for (int i = 0; i < markers.size() && i < points.size(); ++i)
            markers.at(i)->setLabel(points.at(i).label);
    }
}

} // namespace chart_series

void ExecuteChartsController::fillSeries(QObject *series, QObject *categoryAxis, QObject *valueAxis,
                                         const QColor &seriesColor, const QColor &labelColor) const
{
    if (auto *pie = qobject_cast<QPieSeries *>(series)) {
        chart_series::fillPie(pie, points_, labelColor);
        return;
    }
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
        // clear() deletes the old sets, and append() below hands the new one to the series, so
        // nothing is freed here.
        bars->clear();
        auto *set = new QBarSet(seriesName());
        set->setColor(seriesColor);
        set->setBorderColor(seriesColor);
        for (const ChartData &point : points_)
            set->append(chart_series::plottedAmount(point));
        bars->append(set);
    } else if (auto *line = qobject_cast<QXYSeries *>(series)) {
        // A point's x is its index, which lines it up with the category label at the same
        // position.
        QList<QPointF> xy;
        xy.reserve(points_.size());
        for (int i = 0; i < points_.size(); ++i)
            xy.append(QPointF(i, chart_series::plottedAmount(points_.at(i))));
        line->setColor(seriesColor);
        line->replace(xy);
    }
    if (auto *categories = qobject_cast<QBarCategoryAxis *>(categoryAxis)) {
        // Old labels go first, since the axis would refuse new ones equal to them and the labels
        // would no longer match the points.
        categories->clear();
        categories->append(chart_series::distinctLabels(points_));
    }
    if (auto *values = qobject_cast<QValueAxis *>(valueAxis))
        chart_series::fitValueAxis(values, points_);
}

} // namespace orvek
