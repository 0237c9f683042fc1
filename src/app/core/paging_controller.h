#pragma once

#include <QAbstractListModel>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// A list read page by page for a view. Each page is keyed by its row offset: the
// first key is 0, the next the last key plus the page size, and the list ends only
// when a page comes back empty (so a short page still asks for one more). Each field
// the rows are read by is a role of its own: a row is a gadget (the field is its
// property) or a map (the field is its key).
class PagingController : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isLoadingFirstPage READ isLoadingFirstPage NOTIFY loadingChanged)
    Q_PROPERTY(bool isLoadingNextPage READ isLoadingNextPage NOTIFY loadingChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY loadingChanged)
    // A page whose loader threw: the list shows an error with Retry, first page or next.
    Q_PROPERTY(bool firstPageFailed READ firstPageFailed NOTIFY loadingChanged)
    Q_PROPERTY(bool nextPageFailed READ nextPageFailed NOTIFY loadingChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY loadingChanged)
public:
    // One page of rows at the key. A loader that answers an empty page for a failed
    // read ends the list there; one that throws leaves the list in its error state.
    using PageLoader = std::function<QCoro::Task<QVariantList>(int key)>;

    PagingController(int pageSize, QList<QByteArray> fields, PageLoader loader, QObject *parent = nullptr);

    // The fields of rows of a gadget type: its properties.
    template<class Record>
    static QList<QByteArray> fieldsOf()
    {
        return propertyNames(Record::staticMetaObject);
    }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(rows_.size()); }
    bool isLoadingFirstPage() const { return loadingKey_ && keys_.isEmpty(); }
    bool isLoadingNextPage() const { return loadingKey_ && !keys_.isEmpty(); }
    // Read to its end without a single row.
    bool isEmpty() const { return !loadingKey_ && lastPageWasEmpty_ && rows_.isEmpty(); }
    bool firstPageFailed() const { return !loadingKey_ && !lastError_.isEmpty() && keys_.isEmpty(); }
    bool nextPageFailed() const { return !loadingKey_ && !lastError_.isEmpty() && !keys_.isEmpty(); }
    QString lastError() const { return lastError_; }
    const QList<int> &pageKeys() const { return keys_; }
    std::optional<int> nextPageKey() const;

    Q_INVOKABLE QVariant at(int row) const { return rows_.value(row); }
    // The first read, when nothing is loaded or loading yet.
    Q_INVOKABLE void ensureFirstPage();
    // Drops every page and the last error and reads again from key 0; a read still
    // running is ignored.
    Q_INVOKABLE void refresh();
    // The view shows this row: within 3 rows of the end the next page is read.
    Q_INVOKABLE void itemShown(int row);

signals:
    void countChanged();
    void loadingChanged();
    void pageRequested(int key);

private:
    static QList<QByteArray> propertyNames(const QMetaObject &gadget);
    QCoro::Task<> loadPage(int key);

    int pageSize_;
    QList<QByteArray> fields_;
    PageLoader loader_;
    QVariantList rows_;
    QList<int> keys_;
    bool lastPageWasEmpty_ = false;
    QString lastError_;
    std::optional<int> loadingKey_;
    quint64 generation_ = 0;
};

} // namespace orvek
