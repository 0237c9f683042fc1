#pragma once

#include "restaurant/models/tables_model.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariantMap>

namespace orvek {

// How the board fits a floor's tables into its canvas: every tile is scaled by
// `scale` from its top-left corner and stands at offset + plan position × scale.
struct FloorLayout
{
    double scale = 1.0;
    QPointF offset;
};

// Centres the group of tables (their plan rectangles: position and tile size)
// in the canvas within a 12-pixel margin, scaled to fit but never below 0.3 (the
// tiles then overflow) nor above 2.0; a scale that is no finite number is 1.0.
// No tables: scale 1, offset (0, 0).
FloorLayout computeFloorLayout(QSizeF canvas, const QList<QRectF> &tables);

// The same fit for table records: each stands at its plan position (60 for a
// missing coordinate) with its size class's tile. The board and the floor plan
// editor both place their tiles with it.
FloorLayout computeTablesLayout(QSizeF canvas, const QList<TablesModel> &tables);

// {"scale", "offsetX", "offsetY"}, as the canvases read it.
QVariantMap floorLayoutVariant(const FloorLayout &layout);

} // namespace orvek
