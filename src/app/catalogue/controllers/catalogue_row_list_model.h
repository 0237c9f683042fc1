#pragma once

#include "core/record_list_model.h"

#include <QVariant>
#include <optional>

namespace orvek {

// One row of a small catalogue table (a price list, a portion type) as its list
// screen shows it.
struct CatalogueRow
{
    QString id;
    std::optional<QString> title; // the name or label; none when missing
    QString subtitle;
    QVariant record; // the table's record, handed to its editor
};

// The rows a catalogue list screen shows.
class CatalogueRowListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a catalogue list controller")
public:
    enum Role { RowIdRole = Qt::UserRole + 1, TitleRole, HasTitleRole, SubtitleRole };

    using RecordListModel::RecordListModel;

    void setRows(QList<CatalogueRow> rows) { resetRecords(rows_, std::move(rows)); }
    const QList<CatalogueRow> &rows() const { return rows_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(rows_.size()); }

private:
    QList<CatalogueRow> rows_;
};

} // namespace orvek
