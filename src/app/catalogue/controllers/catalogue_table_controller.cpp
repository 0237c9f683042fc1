/*
 * Keeps two lists: all_ holds the rows of the last successful read, less those deleted since, and
 * shown_ the part of it that matches the search text. Typing narrows all_ at once and restarts a
 * timer, whose timeout reads again with the text as the backend's filter. Row numbers coming from
 * the screen index shown_, not all_.
 */
#include "catalogue/controllers/catalogue_table_controller.h"

#include "core/messenger.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

CatalogueTableController::CatalogueTableController(QObject *parent) : LoadingController(parent)
{
    // Each start() restarts the wait, so a burst of keys makes one query: keys at 0, 200 and 400
    // ms lead to a read at 900 ms.
    debounce_.setSingleShot(true);
    debounce_.setInterval(kSearchDebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { fetch(true); });
}

void CatalogueTableController::onInit()
{
    Controller::onInit();
    fetch(false);
}

void CatalogueTableController::onReady()
{
    Controller::onReady();
    // Text set before this point filters the rows but starts no query.
    debouncing_ = true;
}

void CatalogueTableController::onClose()
{
    // Clearing the flag keeps a later text change from restarting the timer, and stopping it drops
    // a query still waiting.
    debouncing_ = false;
    debounce_.stop();
    Controller::onClose();
}

void CatalogueTableController::setSearchText(const QString &text)
{
    if (searchText_ == text)
        return;
    searchText_ = text;
    emit searchTextChanged();
    applyFilter();
    if (debouncing_)
        debounce_.start();
}

void CatalogueTableController::applyFilter()
{
    if (searchText_.isEmpty()) {
        shown_.setRows(all_);
        return;
    }
    const QString wanted = searchText_.toLower();
    QList<CatalogueRow> matching;
    // A row without a title counts as empty text, so it disappears as soon as anything is typed.
    for (const CatalogueRow &row : all_)
        if (row.title.value_or(QString()).toLower().contains(wanted))
            matching.append(row);
    shown_.setRows(std::move(matching));
}

QCoro::Task<> CatalogueTableController::fetch(bool isSearch)
{
    QPointer<CatalogueTableController> self(this);
    // A search leaves the current rows in view instead of switching to the loading state.
    if (!isSearch)
        setLoading(true);
    // The backend gets the trimmed text, and text of spaces alone means no filter.
    const QString trimmed = searchText_.trimmed();
    const std::optional<QString> filter = trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    std::optional<QList<CatalogueRow>> answer;
    try {
        auto read = readRows(filter);
        answer = co_await read;
    } catch (const std::exception &) {
        answer.reset();
    }
    if (!self)
        co_return;
    // The filter uses the search text as it is now, which may have changed while the read was
    // awaited. Without an answer both lists stay as they were.
    if (answer) {
        all_ = std::move(*answer);
        applyFilter();
    }
    setLoading(false);
}

QCoro::Task<> CatalogueTableController::deleteRow(QString id)
{
    QPointer<CatalogueTableController> self(this);
    auto removal = deleteRemote(id);
    const bool deleted = co_await removal;
    if (!self || !deleted)
        co_return;
    // Matched by id, not by position, because a fetch may have replaced the rows during the await.
    all_.removeIf([&id](const CatalogueRow &row) { return row.id == id; });
    applyFilter();
    reloadSalesScreen();
}

void CatalogueTableController::openEditor(int row)
{
    // Any number outside the shown rows, -1 included, opens the editor with an invalid QVariant,
    // meaning a new row.
    const bool editing = row >= 0 && row < shown_.rows().size();
    // The editor reloads this list itself after a save.
    Router::instance().push(editorRoute(), editing ? shown_.rows().at(row).record : QVariant());
}

void CatalogueTableController::confirmDelete(int row)
{
    if (row >= 0 && row < shown_.rows().size())
        askAndDelete(shown_.rows().at(row));
}

// The row is taken by value: the coroutine owns its copy, so the shown rows may be replaced while
// the question is open.
QCoro::Task<> CatalogueTableController::askAndDelete(CatalogueRow row)
{
    QPointer<CatalogueTableController> self(this);
    const QString name = row.title.value_or(missingTitle());
    auto asked = Messenger::instance().confirm(deleteTitle(),
                                               QStringLiteral("Are you sure you want to delete \"%1\"?").arg(name),
                                               QStringLiteral("Delete"), QStringLiteral("Cancel"));
    const bool confirmed = co_await asked;
    if (!self || !confirmed)
        co_return;
    auto removal = deleteRow(row.id);
    co_await removal;
}

} // namespace orvek
