/*
 * Shows a report as a list model with one row per page; the cells of a page are fetched separately
 * through pageCells. The rows come either from a table in memory or from a source that delivers
 * them over time, and showing one replaces the other. relayout works out the page count from the
 * record count and the window's rows, and the page cache must be emptied whenever rows, source or
 * page size change, since it is keyed by page number alone. Views learn of new contents through
 * pagesChanged and cellsChanged.
 */
#include "reports/screens/execute_report/controllers/report_preview.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"

#include <cmath>

namespace orvek {

ReportPreview::ReportPreview(QObject *parent) : QAbstractListModel(parent) {}

int ReportPreview::rowsPerPageFor(qreal windowWidth, qreal windowHeight)
{
    // A window 1000 wide and 800 high has rows of 40: 800 / 40 = 20, less 3, gives 17. The lower
    // limit of 1 keeps very low windows from reaching zero, which relayout divides by.
    const qreal rowHeight = windowWidth < 600 ? 50 : windowWidth < 1200 ? 40 : 30;
    return std::max(1, static_cast<int>(std::floor(windowHeight / rowHeight)) - 3);
}

void ReportPreview::show(std::optional<ReportTable> table, ReportPageHeading heading)
{
    // Read before the table is moved from in the next line.
    const ReportSums sums = table ? table->previewSums() : ReportSums{};
    showSource(std::move(table), nullptr, sums, std::move(heading));
}

void ReportPreview::showPages(ReportPages *pages, ReportSums sums, ReportPageHeading heading)
{
    showSource(std::nullopt, pages, sums, std::move(heading));
}

void ReportPreview::showSource(std::optional<ReportTable> table, ReportPages *pages, ReportSums sums,
                               ReportPageHeading heading)
{
    // Dropped first, so a source shown earlier can no longer empty the cache or change the page
    // count of the new one.
    for (const auto &connection : std::as_const(sourceConnections_))
        disconnect(connection);
    sourceConnections_.clear();
    beginResetModel();
    table_ = std::move(table);
    source_ = pages;
    heading_ = std::move(heading);
    sums_ = sums;
    pages_.clear();
    relayout(windowRows_);
    endResetModel();
    if (pages) {
        // Arriving rows can fill lines that were empty, but leave the page count alone, so no
        // model reset is needed.
        sourceConnections_.append(connect(pages, &ReportPages::rowsArrived, this, [this] {
            pages_.clear();
            emit cellsChanged();
        }));
        sourceConnections_.append(connect(pages, &ReportPages::countChanged, this, &ReportPreview::countChanged));
    }
    emit pagesChanged();
}

void ReportPreview::setSums(ReportSums sums)
{
    sums_ = sums;
    emit cellsChanged();
}

// Pages are added or taken away at the end, so a member reading the log where
// they are keeps their place.
void ReportPreview::countChanged()
{
    const int before = pageCount_;
    // relayout stores the new count, and the exchange puts the old one back, because the model
    // must report its old size until begin...Rows has been called. Going from 3 pages to 5 inserts
    // rows 3 to 4; going back removes the same two.
    const int after = [this] {
        const int kept = pageCount_;
        relayout(windowRows_);
        return std::exchange(pageCount_, kept);
    }();
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        pageCount_ = after;
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        pageCount_ = after;
        endRemoveRows();
    }
    // The last page may have been part full and now hold more or fewer rows.
    pages_.clear();
    emit pagesChanged();
    emit cellsChanged();
}

void ReportPreview::clear()
{
    show(std::nullopt, {});
}

void ReportPreview::setWindowSize(qreal width, qreal height)
{
    const int rows = rowsPerPageFor(width, height);
    if (rows == windowRows_)
        return;
    // Remembered even with nothing to show, so the next report is laid out for the current window.
    windowRows_ = rows;
    if (recordCount() == 0)
        return;
    beginResetModel();
    pages_.clear();
    relayout(rows);
    endResetModel();
    emit pagesChanged();
}

// Rounds up: 45 records at 20 a page give (45 + 19) / 20 = 3 pages. A report without records still
// has one page, while no report at all has none.
void ReportPreview::relayout(int rowsPerPage)
{
    const qsizetype records = recordCount();
    rowsPerPage_ = records > 0 ? rowsPerPage : kEmptyReportRows;
    if (!table_ && !source_)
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
    if (source_)
        return qsizetype(source_->rowCount());
    return table_ ? table_->rowCount() : 0;
}

QStringList ReportPreview::headers() const
{
    if (source_)
        return ReportColumns::headers(source_->key());
    return table_ ? table_->headers() : QStringList();
}

QStringList ReportPreview::headerKeys() const
{
    if (!source_ && !table_)
        return {};
    return ReportColumns::headerKeys(source_ ? source_->key() : table_->key());
}

QList<bool> ReportPreview::rightAligned() const
{
    QList<bool> aligned;
    for (const QString &headerKey : headerKeys())
        aligned.append(ReportColumns::isNumericHeader(headerKey));
    return aligned;
}

// Returns the cells of one page, from the cache when it holds them. A page outside the range gives
// an empty list.
QList<QStringList> ReportPreview::pageCells(int page) const
{
    if ((!table_ && !source_) || page < 0 || page >= pageCount_)
        return {};
    if (const auto *cached = pages_.object(page))
        return *cached;
    auto *cells = new QList<QStringList>;
    const qsizetype first = qsizetype(page) * rowsPerPage_;
    const qsizetype end = std::min(recordCount(), first + rowsPerPage_);
    bool complete = true;
    // Asks the source for the whole page before reading it, so rows not there yet are on request.
    needRowsOf(page);
    // Figures in the screens' digits, as the dates beside them are written.
    const QList<bool> figures = rightAligned();
    const auto inShownDigits = [&figures](QStringList row) {
        for (qsizetype column = 0; column < row.size() && column < figures.size(); ++column)
            if (figures.at(column))
                row[column] = shownFigure(row.at(column));
        return row;
    };
    for (qsizetype row = first; row < end; ++row) {
        if (!source_) {
            cells->append(inShownDigits(table_->previewCells(row)));
            continue;
        }
        // A row whose page has not come yet is an empty line until it does.
        std::optional<QStringList> shown = source_->previewCells(row);
        complete = complete && shown.has_value();
        cells->append(inShownDigits(shown.value_or(QStringList())));
    }
    // Copied before the cache takes over the pointer, since it may delete what it is given. A page
    // with rows still to come is not cached, so the next call reads it again.
    const QList<QStringList> result = *cells;
    if (complete)
        pages_.insert(page, cells);
    else
        delete cells;
    return result;
}

void ReportPreview::needRowsOf(int page) const
{
    if (!source_ || page < 0 || page >= pageCount_)
        return;
    const qsizetype first = qsizetype(page) * rowsPerPage_;
    source_->need(first, std::min(recordCount(), first + rowsPerPage_));
}

QString ReportPreview::recordsText(int page) const
{
    const qsizetype records = recordCount();
    // The last page shows what remains: page 2 of 45 records at 20 a page has 45 - 40 = 5.
    const qsizetype onPage =
        records < 1 ? records : std::clamp<qsizetype>(records - qsizetype(rowsPerPage_) * page, 0, rowsPerPage_);
    return trParams(QStringLiteral("report_records_on_page"), {{QStringLiteral("shown"), shownFigure(QString::number(onPage))},
                                                               {QStringLiteral("count"), shownFigure(QString::number(records))}});
}

QString ReportPreview::pageText(int page) const
{
    return shownFigure(QString::number(page + 1)) + QStringLiteral(" / ") + shownFigure(QString::number(pageCount_));
}

// Pages count from 0, so this is true for the last one, and also when there are no pages.
bool ReportPreview::showsTotals(int page) const
{
    return page + 1 >= pageCount_;
}

QString ReportPreview::taxTotalText() const
{
    if (ReportColumns::taxColumn(headerKeys()) < 0)
        return {};
    return trParams(QStringLiteral("report_tax_total"), {{QStringLiteral("amount"), shownFigure(moneyCellText(sums_.tax))}});
}

QString ReportPreview::grandTotalText() const
{
    return trParams(QStringLiteral("report_grand_total"), {{QStringLiteral("amount"), shownFigure(moneyCellText(sums_.total))}});
}

} // namespace orvek
