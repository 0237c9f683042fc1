#pragma once

#include "restaurant/models/tables_model.h"

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSizeF>

namespace orvek {

// A table tile's size on the board, from its seat count alone (none counts as
// 2): 2 or fewer 72 x 72, up to 4 96 x 72, up to 6 120 x 80, up to 8 150 x 88,
// more 180 x 96.
QSizeF tableTileSize(std::optional<qint64> seatCount);
// Where a table stands on the plan; a missing x or y counts as 60.
QPointF tablePlanPosition(const TablesModel &table);
// Where a new table of that seat count goes on a floor holding these tables: the first
// cell of a grid, row by row from (60, 60), whose tile keeps clear of every table there,
// so that new tables do not land on one another.
QPoint freePlanSpot(const QList<TablesModel> &onFloor, std::optional<qint64> seatCount);

} // namespace orvek
