/*
 * Serves block kinds and fields through one list model with the same title, group and expression
 * roles. Blocks come first and fields follow, so data() splits the row number at the block count.
 * Each setter replaces its own list and leaves the other alone.
 */
#include "printers/screens/create_print_template/models/catalog_rows_model.h"

namespace orvek {

void CatalogRowsModel::setBlocks(QList<BlockCatalogModel> rows)
{
    resetRecords(blocks_, std::move(rows));
}

void CatalogRowsModel::setFields(QList<FieldCatalogModel> rows)
{
    resetRecords(fields_, std::move(rows));
}

QVariant CatalogRowsModel::data(const QModelIndex &index, int role) const
{
    if (!isRecordRow(index))
        return {};
    const int row = index.row();
    if (row < blocks_.size()) {
        const auto &block = blocks_.at(row);
        switch (role) {
        case TitleRole:
            return block.labelText();
        case GroupRole:
            return block.categoryText();
        case ExprRole:
            return QString(); // a block is no expression: a text all the same, never undefined
        default:
            return {};
        }
    }
    // Rows past the blocks are fields: with 3 blocks, row 5 is field 2.
    const auto &field = fields_.at(row - blocks_.size());
    switch (role) {
    case TitleRole:
        return field.fieldText();
    case GroupRole:
        return field.scopeText();
    case ExprRole:
        return field.exprText();
    default:
        return {};
    }
}

QHash<int, QByteArray> CatalogRowsModel::roleNames() const
{
    return {{TitleRole, "title"}, {GroupRole, "group"}, {ExprRole, "expr"}};
}

} // namespace orvek
