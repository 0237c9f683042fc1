/*
 * Works out one scale and one offset that fit a group of table rectangles into a canvas. The
 * record version turns each table into a rectangle and hands the list to the rectangle version, so
 * both share the same arithmetic. The result can then be repacked as a map for the canvases.
 */
#include "restaurant/models/floor_layout.h"

#include "restaurant/models/table_size_class.h"

#include <algorithm>
#include <cmath>

namespace orvek {

FloorLayout computeFloorLayout(QSizeF canvas, const QList<QRectF> &tables)
{
    if (tables.isEmpty())
        return {};
    constexpr double margin = 12.0;
    double minX = tables.first().x(), minY = tables.first().y();
    double maxX = 0.0, maxY = 0.0;
    for (const QRectF &table : tables) {
        minX = std::min(minX, table.x());
        minY = std::min(minY, table.y());
        maxX = std::max(maxX, table.x() + table.width());
        maxY = std::max(maxY, table.y() + table.height());
    }
    // At least 1, so the divisions below never meet a zero width or height.
    const double contentW = std::max(maxX - minX, 1.0);
    const double contentH = std::max(maxY - minY, 1.0);
    // A canvas not yet measured (infinite or NaN) counts as the least room.
    const auto room = [](double side) { return std::isfinite(side) ? std::max(side - 2 * margin, 1.0) : 1.0; };
    const double availableW = room(canvas.width());
    const double availableH = room(canvas.height());
    double scale = std::min(availableW / contentW, availableH / contentH);
    // The finite check comes first because std::clamp would let NaN through.
    scale = std::isfinite(scale) ? std::clamp(scale, 0.3, 2.0) : 1.0;
    // Half the spare room centres the group, and subtracting minX * scale cancels the group's own
    // distance from the plan origin. On an 824 x 624 canvas, tiles spanning (60, 60) to (444, 156)
    // get scale 2 (800 / 384 is capped) and offset (-92, 96), leaving 28 pixels free on the left
    // and on the right.
    const QPointF offset((availableW - contentW * scale) / 2 + margin - minX * scale,
                         (availableH - contentH * scale) / 2 + margin - minY * scale);
    return {scale, offset};
}

FloorLayout computeTablesLayout(QSizeF canvas, const QList<TablesModel> &tables)
{
    QList<QRectF> plan;
    plan.reserve(tables.size());
    for (const TablesModel &table : tables)
        plan.append(QRectF(tablePlanPosition(table), tableTileSize(table.seatCount)));
    return computeFloorLayout(canvas, plan);
}

QVariantMap floorLayoutVariant(const FloorLayout &layout)
{
    return {{QStringLiteral("scale"), layout.scale},
            {QStringLiteral("offsetX"), layout.offset.x()},
            {QStringLiteral("offsetY"), layout.offset.y()}};
}

} // namespace orvek
