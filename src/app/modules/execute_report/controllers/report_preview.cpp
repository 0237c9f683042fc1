/*
 * Presents a report table as a list model with one row per page; the cells of a page are fetched
 * separately through pageCells(). The number of rows on a page follows from the window size, so a
 * new table or a new size lays the pages out again within a model reset. Built pages are cached,
 * and the cache is emptied before each new layout because page numbers then stand for other rows.
 */
#include "modules/execute_report/controllers/report_preview.h"

#include <cmath>

namespace orvek {

ReportPreview::ReportPreview(QObject *parent) : QAbstractListModel(parent) {}

// Narrow windows get taller rows. A window of 1000 by 800 uses 40 per row: 20 fit, 3 are taken
// off, 17 remain. A very low window still gets one row.
int ReportPreview::rowsPerPageFor(qreal windowWidth, qreal windowHeight)
{
    const qreal rowHeight = windowWidth < 600 ? 50 : windowWidth < 1200 ? 40 : 30;
    return std::max(1, static_cast<int>(std::floor(windowHeight / rowHeight)) - 3);
}

void ReportPreview::show(std::optional<ReportTable> table, ReportPageHeading heading)
{
    beginResetModel();
    table_ = std::move(table);
    heading_ = std::move(heading);
    sums_ = table_ ? table_->previewSums() : ReportSums{};
    pages_.clear();
    relayout(windowRows_);
    endResetModel();
    emit pagesChanged();
}

void ReportPreview::clear()
{
    show(std::nullopt, {});
}

// Resizing within the same row count changes nothing. Without records the new count is just
// remembered, and show() uses it for the next table.
void ReportPreview::setWindowSize(qreal width, qreal height)
{
    const int rows = rowsPerPageFor(width, height);
    if (rows == windowRows_)
        return;
    windowRows_ = rows;
    if (recordCount() == 0)
        return;
    beginResetModel();
    pages_.clear();
    relayout(rows);
    endResetModel();
    emit pagesChanged();
}

// Rounds up: 45 records at 20 per page give (45 + 19) / 20 = 3 pages. A table without records
// still has one page, and no table has none.
void ReportPreview::relayout(int rowsPerPage)
{
    const qsizetype records = recordCount();
    rowsPerPage_ = records > 0 ? rowsPerPage : kEmptyReportRows;
    if (!table_)
        pageCount_ = 0;
    else
        pageCount_ = records > 0 ? static_cast<int>((records + rowsPerPage_ - 1) / rowsPerPage_) : 1;
}

int ReportPreview::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : pageCount_;
}

QVariant ReportPreview::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= pageCount_ || role != PageNumberRole)
        return {};
    return index.row() + 1;
}

QHash<int, QByteArray> ReportPreview::roleNames() const
{
    return {{PageNumberRole, "pageNumber"}};
}

int ReportPreview::pageCount() const
{
    return pageCount_;
}

int ReportPreview::rowsPerPage() const
{
    return rowsPerPage_;
}

qsizetype ReportPreview::recordCount() const
{
    return table_ ? table_->rowCount() : 0;
}

QStringList ReportPreview::headers() const
{
    return table_ ? table_->headers() : QStringList();
}

QList<bool> ReportPreview::rightAligned() const
{
    QList<bool> aligned;
    for (const QString &header : headers())
        aligned.append(ReportColumns::isNumericHeader(header));
    return aligned;
}

QList<QStringList> ReportPreview::pageCells(int page) const
{
    if (!table_ || page < 0 || page >= pageCount_)
        return {};
    if (const auto *cached = pages_.object(page))
        return *cached;
    auto *cells = new QList<QStringList>;
    const qsizetype first = qsizetype(page) * rowsPerPage_;
    const qsizetype end = std::min(recordCount(), first + rowsPerPage_);
    for (qsizetype row = first; row < end; ++row)
        cells->append(table_->previewCells(row));
    // Copied before the insert, because the cache takes ownership of the object and may delete it.
    const QList<QStringList> result = *cells;
    pages_.insert(page, cells);
    return result;
}

// The page counts from zero: with 45 records at 20 per page, page 2 has 45 - 40 = 5 and reads "5
// of 45 records".
QString ReportPreview::recordsText(int page) const
{
    const qsizetype records = recordCount();
    const qsizetype onPage =
        records < 1 ? records : std::clamp<qsizetype>(records - qsizetype(rowsPerPage_) * page, 0, rowsPerPage_);
    return QStringLiteral("%1 of %2 records").arg(onPage).arg(records);
}

QString ReportPreview::pageText(int page) const
{
    return QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount_);
}

// The totals belong under the last page; a report with a single page shows them there.
bool ReportPreview::showsTotals(int page) const
{
    return page + 1 >= pageCount_;
}

QString ReportPreview::taxTotalText() const
{
    if (ReportColumns::taxColumn(headers()) < 0)
        return {};
    return QStringLiteral("Tax Total: ") + moneyCellText(sums_.tax);
}

QString ReportPreview::grandTotalText() const
{
    return QStringLiteral("Grand Total: ") + moneyCellText(sums_.total);
}

} // namespace orvek
