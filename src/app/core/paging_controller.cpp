/*
 * Serves rows to a view as a flat list model and fetches them page by page. ensureFirstPage(),
 * refresh() and itemShown() decide when to read, and each ends in loadPage(), which awaits the
 * loader and appends its rows. loadingKey_ holds the key being read and stops ensureFirstPage()
 * and itemShown() from starting a second read, while generation_ lets refresh() disown one still
 * running.
 */
#include "core/paging_controller.h"

#include <QDebug>
#include <QMetaProperty>
#include <QPointer>

namespace orvek {

namespace {

constexpr int firstFieldRole = Qt::UserRole + 1;
// How close to the end of the list a shown row asks for the next page.
constexpr int prefetchDistance = 3;

// A field of a row as the loader gave it: a gadget's property, else a map's value.
QVariant pagedRowField(const QVariant &row, const QByteArray &field)
{
    if (const QMetaObject *gadget = row.metaType().metaObject()) {
        const int property = gadget->indexOfProperty(field.constData());
        return property < 0 ? QVariant() : gadget->property(property).readOnGadget(row.constData());
    }
    return row.toMap().value(QString::fromUtf8(field));
}

} // namespace

PagingController::PagingController(int pageSize, QList<QByteArray> fields, PageLoader loader, QObject *parent)
    : QAbstractListModel(parent), pageSize_(pageSize), fields_(std::move(fields)), loader_(std::move(loader))
{
}

QList<QByteArray> PagingController::propertyNames(const QMetaObject &gadget)
{
    QList<QByteArray> names;
    // Starts at the gadget's own properties, so those of a base gadget are left out.
    for (int i = gadget.propertyOffset(); i < gadget.propertyCount(); ++i)
        names.append(gadget.property(i).name());
    return names;
}

int PagingController::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PagingController::data(const QModelIndex &index, int role) const
{
    // With 3 fields, the roles firstFieldRole to firstFieldRole + 2 map to 0 to 2; Qt::DisplayRole
    // gives a negative field and so an empty value.
    const int field = role - firstFieldRole;
    if (field < 0 || field >= fields_.size()
        || !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    return pagedRowField(rows_.at(index.row()), fields_.at(field));
}

QHash<int, QByteArray> PagingController::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < fields_.size(); ++i)
        names.insert(firstFieldRole + i, fields_.at(i));
    return names;
}

std::optional<int> PagingController::nextPageKey() const
{
    if (keys_.isEmpty())
        return 0;
    if (lastPageWasEmpty_)
        return std::nullopt;
    // Counts from the last key, not from the rows: with a page size of 20, 5 rows at key 20 make
    // 25 rows, yet the next key is 40.
    return keys_.last() + pageSize_;
}

void PagingController::ensureFirstPage()
{
    if (keys_.isEmpty() && !loadingKey_)
        loadPage(0);
}

void PagingController::refresh()
{
    ++generation_;
    beginResetModel();
    rows_.clear();
    keys_.clear();
    lastPageWasEmpty_ = false;
    lastError_.clear();
    loadingKey_.reset();
    endResetModel();
    emit countChanged();
    loadPage(0);
}

// With 20 rows, row 17 is the first to ask, since 17 is not below 20 - 3.
void PagingController::itemShown(int row)
{
    // After a failure only Retry (a refresh) reads again.
    if (loadingKey_ || !lastError_.isEmpty() || row < count() - prefetchDistance)
        return;
    if (const auto key = nextPageKey())
        loadPage(*key);
}

QCoro::Task<> PagingController::loadPage(int key)
{
    QPointer<PagingController> self(this);
    const quint64 generation = generation_;
    loadingKey_ = key;
    emit loadingChanged();
    emit pageRequested(key);
    QVariantList page;
    QString failure;
    try {
        auto read = loader_(key);
        page = co_await read;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        // An empty failure means success below, so an exception without text needs some.
        if (failure.isEmpty())
            failure = QStringLiteral("unknown error");
        qWarning().noquote() << "Page" << key << "could not be read:" << failure;
    }
    // self is tested first, because generation_ is a member and the model may have been destroyed
    // during the wait.
    if (!self || generation != generation_)
        co_return; // refreshed meanwhile: this page belongs to a list no longer shown
    if (!failure.isEmpty()) {
        // The key stays out of keys_, which is how firstPageFailed() and nextPageFailed() tell the
        // two cases apart.
        lastError_ = failure;
        loadingKey_.reset();
        emit loadingChanged();
        co_return;
    }
    if (!page.isEmpty()) {
        // The last row is inclusive: 20 rows plus a page of 20 announces 20 to 39. An empty page
        // would give an invalid range.
        beginInsertRows({}, count(), count() + int(page.size()) - 1);
        rows_.append(page);
        endInsertRows();
    }
    // An empty page is recorded too; otherwise ensureFirstPage() would read an empty list again.
    keys_.append(key);
    lastPageWasEmpty_ = page.isEmpty();
    loadingKey_.reset();
    emit loadingChanged();
    if (!page.isEmpty())
        emit countChanged();
}

} // namespace orvek
