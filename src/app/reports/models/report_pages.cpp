/*
 * Serves a report's rows by page number: start and read fetch pages from the backend and put them
 * into pages_ through keep. A read is suspended while the backend answers, so on resuming the
 * object may be gone or its pages dropped, which the QPointer and generation_ catch. start has to
 * succeed first: until then total_ is 0 and readNeeded asks for nothing.
 */
#include "reports/models/report_pages.h"

#include <QPointer>

#include <algorithm>

namespace orvek {

ReportPages::ReportPages(QString key, Fetch fetch, std::shared_ptr<const StoreDateFormatter> formats,
                         qint64 pageRows, QObject *parent)
    : QObject(parent), key_(std::move(key)), fetch_(std::move(fetch)), formats_(std::move(formats)),
      pageRows_(std::max<qint64>(1, pageRows))
{
}

QCoro::Task<bool> ReportPages::start()
{
    QPointer<ReportPages> self(this);
    ++pagesRead_;
    reading_.insert(0);
    auto first = fetch_(0, pageRows_);
    std::optional<ReportPage> answer = co_await first;
    if (!self)
        co_return false;
    reading_.remove(0);
    if (!answer)
        co_return false;
    total_ = answer->total;
    keep(0, std::move(answer->rows));
    co_return true;
}

std::optional<QStringList> ReportPages::previewCells(qint64 row) const
{
    // With 500 rows a page, row 1203 is row 203 of page 2.
    const auto found = pages_.constFind(row / pageRows_);
    if (found == pages_.constEnd())
        return std::nullopt;
    const qint64 index = row % pageRows_;
    if (index >= found->rowCount())
        return std::nullopt;
    return found->previewCells(index);
}

void ReportPages::need(qint64 first, qint64 end)
{
    // Sheets are drawn on the scene graph's thread, while this thread waits: the
    // reads start on this object's own thread, once it runs again.
    QMetaObject::invokeMethod(this, [this, first, end] { readNeeded(first, end); }, Qt::QueuedConnection);
}

void ReportPages::readNeeded(qint64 first, qint64 end)
{
    end = std::min(end, total_);
    if (first < 0 || first >= end)
        return;
    // With 500 rows a page, rows 900 to 1099 need pages 1 and 2, and page 3 is read ahead if
    // total_ is above 1500.
    const qint64 firstPage = first / pageRows_;
    const qint64 lastPage = (end - 1) / pageRows_;
    lastAsked_ = firstPage;
    for (qint64 page = firstPage; page <= lastPage + 1 && page * pageRows_ < total_; ++page) {
        if (pages_.contains(page) || reading_.contains(page))
            continue;
        // The coroutine runs on after its task is dropped; the page's mark in reading_ keeps it
        // from being asked twice meanwhile.
        auto reading = read(page);
        Q_UNUSED(reading);
    }
}

QCoro::Task<> ReportPages::read(qint64 page)
{
    QPointer<ReportPages> self(this);
    const quint64 generation = generation_;
    reading_.insert(page);
    ++pagesRead_;
    auto fetched = fetch_(page * pageRows_, pageRows_);
    std::optional<ReportPage> answer = co_await fetched;
    // A stale read leaves reading_ alone, as a newer read of the same page may have its mark
    // there.
    if (!self || generation != generation_)
        co_return;
    // A page that failed is asked again when a sheet showing its rows is drawn next.
    reading_.remove(page);
    if (!answer)
        co_return;
    if (answer->total != total_) {
        ++generation_;
        pages_.clear();
        reading_.clear();
        total_ = answer->total;
        keep(page, std::move(answer->rows));
        emit countChanged();
        emit rowsArrived();
        co_return;
    }
    keep(page, std::move(answer->rows));
    emit rowsArrived();
}

void ReportPages::keep(qint64 page, ReportRows rows)
{
    pages_.insert(page, ReportTable(key_, std::move(rows), formats_));
    while (pages_.size() > kKeptPages) {
        // With lastAsked_ at 30, page 0 is 30 away and page 45 is 15 away, so page 0 goes first.
        const auto farthest = std::max_element(pages_.keyBegin(), pages_.keyEnd(), [this](qint64 a, qint64 b) {
            return std::abs(a - lastAsked_) < std::abs(b - lastAsked_);
        });
        pages_.remove(*farthest);
    }
}

} // namespace orvek
