#pragma once

#include "reports/models/report_pages.h"
#include "reports/models/report_table.h"

#include <QAbstractListModel>
#include <QCache>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// The lines above the table of every preview page.
struct ReportPageHeading
{
    QString title;
    QString storeName;
    QString dateRange;
    QString generated;
    bool rightToLeft = false; // laid out for a reader of Arabic: mirrored, columns and all
};

// The last run's rows as A4-shaped pages, one list entry per page. How many rows a
// page holds follows the window's size; every page is counted, but a page's cells
// are only made when it is drawn (a long report would otherwise take seconds).
// Rows read from the backend a page at a time (ReportPages) are asked for as the
// sheets that show them are drawn; the totals are then the whole range's, given.
class ReportPreview : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the report runner")
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged)
    Q_PROPERTY(int rowsPerPage READ rowsPerPage NOTIFY pagesChanged)
public:
    enum Role { PageNumberRole = Qt::UserRole + 1 };
    static constexpr int kEmptyReportRows = 10;

    explicit ReportPreview(QObject *parent = nullptr);

    // Rows that fit a page in a window of this size: the height over 50 below 600
    // wide, over 40 below 1200, over 30 from 1200, less 3, and never below 1.
    static int rowsPerPageFor(qreal windowWidth, qreal windowHeight);

    // Shows these rows (none: the preview is empty).
    void show(std::optional<ReportTable> table, ReportPageHeading heading);
    // Shows rows read a page at a time, with the totals of all of them.
    void showPages(ReportPages *pages, ReportSums sums, ReportPageHeading heading);
    // The totals of rows shown a page at a time, counted again.
    void setSums(ReportSums sums);
    void clear();
    // The window the preview is shown in; its size decides the rows per page.
    Q_INVOKABLE void setWindowSize(qreal width, qreal height);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int pageCount() const;
    int rowsPerPage() const;
    qsizetype recordCount() const;
    const ReportPageHeading &heading() const { return heading_; }
    QStringList headers() const;
    // What the columns are, whatever the language the headers are in.
    QStringList headerKeys() const;
    // Per column: numbers stand right.
    QList<bool> rightAligned() const;

    // Pages are counted from 0 here; their footers count from 1.
    QList<QStringList> pageCells(int page) const;
    // A sheet comes into view: rows read a page at a time are asked for now.
    void needRowsOf(int page) const;
    // "r of N records", r the rows on this page.
    QString recordsText(int page) const;
    // "k / pages".
    QString pageText(int page) const;
    bool showsTotals(int page) const;
    // "Tax Total: 15.00" when a column holds tax, else empty; "Grand Total: 150.50".
    QString taxTotalText() const;
    QString grandTotalText() const;

signals:
    void pagesChanged();
    // Rows a sheet shows have come, or the totals changed: the sheets are drawn again.
    void cellsChanged();

private:
    void relayout(int rowsPerPage);
    void showSource(std::optional<ReportTable> table, ReportPages *pages, ReportSums sums, ReportPageHeading heading);
    void countChanged();

    std::optional<ReportTable> table_;
    QPointer<ReportPages> source_;
    QList<QMetaObject::Connection> sourceConnections_;
    ReportPageHeading heading_;
    ReportSums sums_;
    int windowRows_ = kEmptyReportRows;
    int rowsPerPage_ = kEmptyReportRows;
    int pageCount_ = 0;
    mutable QCache<int, QList<QStringList>> pages_{16};
};

} // namespace orvek
