/*
 * Serves the rows of a catalogue list to QML, one role per field the screen shows; the record
 * itself has no role and is reached through rows().
 */
#include "catalogue/controllers/catalogue_row_list_model.h"

namespace orvek {

QVariant CatalogueRowListModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const CatalogueRow &row = rows_.at(index.row());
    switch (role) {
    case RowIdRole: return row.id;
    case TitleRole: return row.title.value_or(QString());
    // Tells a missing title from an empty one, since the title role gives an empty string for
    // both.
    case HasTitleRole: return row.title.has_value();
    case SubtitleRole: return row.subtitle;
    default: return {};
    }
}

QHash<int, QByteArray> CatalogueRowListModel::roleNames() const
{
    return {{RowIdRole, "rowId"}, {TitleRole, "title"}, {HasTitleRole, "hasTitle"}, {SubtitleRole, "subtitle"}};
}

} // namespace orvek
