#pragma once

#include "reports/models/report_table.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// A report's rows read from the backend a page at a time as the preview comes to
// them: the first page when the report is run, any other when a sheet showing
// its rows is drawn, with the page after it read ahead. Every page says how many
// rows the range holds; when that changes (another terminal sold or deleted a
// bill of the range meanwhile) the pages read so far are dropped, as their rows
// may have moved, and countChanged says so.
class ReportPages : public QObject
{
    Q_OBJECT
public:
    // Rows from `offset`, at most `limit` of them; nothing when the read failed.
    using Fetch = std::function<QCoro::Task<std::optional<ReportPage>>(qint64 offset, qint64 limit)>;
    static constexpr qint64 kPageRows = 500;
    // Pages kept at most; those farthest from the last one asked for go first.
    static constexpr int kKeptPages = 40;

    ReportPages(QString key, Fetch fetch, std::shared_ptr<const StoreDateFormatter> formats,
                qint64 pageRows = kPageRows, QObject *parent = nullptr);

    // Reads the first page; false when it could not be read.
    QCoro::Task<bool> start();

    const QString &key() const { return key_; }
    qint64 rowCount() const { return total_; }
    // The row's preview cells once its page has come; nothing before.
    std::optional<QStringList> previewCells(qint64 row) const;
    // Asks for the pages holding rows first to end - 1 that have not come, and
    // for the page after them; from any thread, the reads start on this one's.
    void need(qint64 first, qint64 end);
    // Pages asked of the backend so far, the first included.
    int pagesRead() const { return pagesRead_; }

signals:
    void rowsArrived();
    void countChanged();

private:
    void readNeeded(qint64 first, qint64 end);
    QCoro::Task<> read(qint64 page);
    void keep(qint64 page, ReportRows rows);

    QString key_;
    Fetch fetch_;
    std::shared_ptr<const StoreDateFormatter> formats_;
    qint64 pageRows_;
    qint64 total_ = 0;
    QHash<qint64, ReportTable> pages_;
    QSet<qint64> reading_;
    qint64 lastAsked_ = 0;
    // Counts the times the pages were dropped: a page read before then is stale.
    quint64 generation_ = 0;
    int pagesRead_ = 0;
};

} // namespace orvek
