/*
 * Keeps a list view's rows equal to the order's lines while signalling just what differs. follow()
 * skips the common start, inserts or removes the size difference there, then lets
 * announceChangedRows rewrite the rows that still differ. The view reads the result through
 * data(), whose cells are formatted by OrderLineFigures.
 */
#include "sales/screens/billing/models/order_lines_model.h"

#include "sales/screens/billing/models/order_line_figures.h"

namespace orvek {

void OrderLinesModel::follow(const QList<ProductModel> &lines)
{
    const qsizetype shown = rows_.size();
    const qsizetype wanted = lines.size();
    qsizetype first = 0;
    // Rows A B C against lines A C stop at 1: row 1 is removed, C then matches C, and no
    // dataChanged follows.
    while (first < shown && first < wanted && rows_.at(first) == lines.at(first))
        ++first;
    if (first == shown && first == wanted)
        return; // the lines are the rows (a change of the selection or a note of the order)

    if (wanted > shown) {
        const qsizetype added = wanted - shown;
        // Qt wants the row range announced before the list changes and closed afterwards; the last
        // row is inclusive. Inserted rows already hold their final content, so the later
        // comparison passes over them.
        beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + added - 1));
        // Element by element: sharing the controller's list would make its next
        // change copy every line.
        for (qsizetype i = 0; i < added; ++i)
            rows_.insert(first + i, lines.at(first + i));
        endInsertRows();
    } else if (wanted < shown) {
        const qsizetype removed = shown - wanted;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + removed - 1));
        rows_.remove(first, removed);
        endRemoveRows();
    }
    // From here both lists have the same size, which announceChangedRows relies on when it indexes
    // rows_ by the size of lines.
    announceChangedRows(first, lines);
    if (wanted != shown)
        emit countChanged();
}

void OrderLinesModel::announceChangedRows(qsizetype first, const QList<ProductModel> &lines)
{
    // One dataChanged per run of neighbouring changed rows.
    qsizetype runStart = -1;
    // end is exclusive and runStart -1 means no open run: with rows 2 and 3 changed and row 4
    // equal, closeRun(4) announces 2 to 3.
    const auto closeRun = [&](qsizetype end) {
        if (runStart >= 0)
            emit dataChanged(index(static_cast<int>(runStart)), index(static_cast<int>(end - 1)));
        runStart = -1;
    };
    for (qsizetype row = first; row < lines.size(); ++row) {
        if (rows_.at(row) == lines.at(row)) {
            closeRun(row);
            continue;
        }
        rows_[row] = lines.at(row);
        if (runStart < 0)
            runStart = row;
    }
    // Closes a run that reaches the last row, which no equal row has ended.
    closeRun(lines.size());
}

int OrderLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant OrderLinesModel::data(const QModelIndex &index, int role) const
{
    // Turns away indexes that are out of range or belong to another model before rows_.at() reads
    // the row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProductModel &line = rows_.at(index.row());
    switch (role) {
    case NameRole: return line.nameText();
    case ProductIdRole: return line.idText();
    case LineIdRole: return line.lineIdText();
    case KotSendStatusRole: return line.kotSendStatusText();
    case WeighedRole: return line.isWeighed();
    case NoteRole: return line.noteText();
    case CellsRole: return OrderLineFigures::cells(line);
    default: return {};
    }
}

QHash<int, QByteArray> OrderLinesModel::roleNames() const
{
    return {{NameRole, "name"},
            {ProductIdRole, "productId"},
            {LineIdRole, "lineId"},
            {KotSendStatusRole, "kotSendStatus"},
            {WeighedRole, "weighed"},
            {NoteRole, "note"},
            {CellsRole, "cells"}};
}

} // namespace orvek
