#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <type_traits>
#include <utility>

namespace orvek {

// What every list of records a screen shows has in common: one row per record, a
// `count` the view can bind to, and a whole-list replace in one reset.
class RecordListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return recordCount(); }
    int rowCount(const QModelIndex &parent = {}) const final { return parent.isValid() ? 0 : recordCount(); }

signals:
    void countChanged();

protected:
    virtual int recordCount() const = 0;

    // Swaps the records in; `count` is notified only when it moves.
    template<class Records>
    void resetRecords(Records &records, std::type_identity_t<Records> incoming)
    {
        resetRecordsBy([&] { records = std::move(incoming); });
    }

    // For records the model does not hold itself: `change` replaces them inside one
    // reset, and `count` is notified only when it moved.
    template<class Change>
    void resetRecordsBy(Change &&change)
    {
        const int before = recordCount();
        beginResetModel();
        std::forward<Change>(change)();
        endResetModel();
        if (recordCount() != before)
            emit countChanged();
    }

    // An index of one of this list's rows.
    bool isRecordRow(const QModelIndex &index) const
    {
        return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
    }
};

} // namespace orvek
