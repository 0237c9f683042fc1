/*
 * Holds one summary tile per block and serves it to QML through the roles. setController ties
 * refresh to the controller's layoutRevisionChanged signal; refresh summarises all blocks again
 * and compares the result with the held tiles, so views hear only about rows that differ.
 */
#include "block_tiles_model.h"

#include "json/ordered_json.h"
#include "printers/screens/create_print_template/controllers/create_print_template_controller.h"

namespace orvek {

void BlockTilesModel::setController(CreatePrintTemplateController *controller)
{
    if (controller_ == controller)
        return;
    // Without this the previous controller would keep triggering refresh. On the first call the
    // connection is empty and disconnecting it does nothing.
    disconnect(revisionConnection_);
    controller_ = controller;
    if (controller)
        revisionConnection_ = connect(controller, &CreatePrintTemplateController::layoutRevisionChanged, this,
                                      &BlockTilesModel::refresh);
    // Runs for a null controller too, which empties the list.
    refresh();
    emit controllerChanged();
}

void BlockTilesModel::refresh()
{
    std::vector<templatewidgets::TileSummary> next;
    if (controller_) {
        const auto blocks = controller_->getBlocks();
        next.reserve(blocks.size());
        for (const auto &block : blocks)
            next.push_back(templatewidgets::blockTileSummary(block));
    }
    // A changed count resets the whole list, since rows are compared by position and not tracked
    // as moved. Swapping two different blocks keeps the count and reports just those two rows.
    if (next.size() != tiles_.size()) {
        beginResetModel();
        tiles_ = std::move(next);
        endResetModel();
        emit countChanged();
        return;
    }
    for (size_t i = 0; i < next.size(); ++i) {
        if (next[i] == tiles_[i])
            continue;
        tiles_[i] = std::move(next[i]);
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

QVariant BlockTilesModel::data(const QModelIndex &index, int role) const
{
    // Keeps the row inside tiles_ before it is used as an index below.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto &tile = tiles_[size_t(index.row())];
    switch (role) {
    case TypeRole:
        return tile.type;
    case HeadlineRole:
        return tile.headline;
    case MonoRole:
        return tile.mono;
    case LinesRole:
        return tile.lines;
    case CellsRole: {
        QVariantList cells;
        for (const auto &cell : tile.cells)
            cells.append(QVariantMap{{QStringLiteral("label"), cell.label}, {QStringLiteral("share"), cell.share}});
        return cells;
    }
    case HiddenRole:
        return tile.hidden;
    default:
        return {};
    }
}

QHash<int, QByteArray> BlockTilesModel::roleNames() const
{
    return {{TypeRole, "blockType"}, {HeadlineRole, "headline"}, {MonoRole, "mono"},
            {LinesRole, "lines"},    {CellsRole, "cells"},       {HiddenRole, "hidden"}};
}

} // namespace orvek
