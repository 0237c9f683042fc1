/*
 * Decides how large a table's tile is, where it stands and where a new one can go. The spot search
 * uses the same size and position helpers as the drawing, so what it takes for free matches what
 * the board shows.
 */
#include "restaurant/models/table_size_class.h"

#include <QRectF>

#include <algorithm>
#include <limits>

namespace orvek {

QSizeF tableTileSize(std::optional<qint64> seatCount)
{
    const qint64 seats = seatCount.value_or(2);
    if (seats <= 2)
        return {72, 72};
    if (seats <= 4)
        return {96, 72};
    if (seats <= 6)
        return {120, 80};
    if (seats <= 8)
        return {150, 88};
    return {180, 96};
}

QPointF tablePlanPosition(const TablesModel &table)
{
    return {static_cast<double>(table.x.value_or(60)), static_cast<double>(table.y.value_or(60))};
}

QPoint freePlanSpot(const QList<TablesModel> &onFloor, std::optional<qint64> seatCount)
{
    // Cells fit the largest tile with a gap; a few per row keep the plan near its
    // usual shape, and the plan scales itself to what it holds.
    constexpr int origin = 60;
    constexpr int gap = 24;
    constexpr int columns = 5;
    // Any count above 8 gives the largest tile, so the highest number yields it without repeating
    // its size here; a cell comes to 204 x 120.
    const QSizeF largest = tableTileSize(std::numeric_limits<qint64>::max());
    const int cellWidth = int(largest.width()) + gap;
    const int cellHeight = int(largest.height()) + gap;
    QList<QRectF> taken;
    for (const TablesModel &table : onFloor)
        taken.append(QRectF(tablePlanPosition(table), tableTileSize(table.seatCount))
                         .adjusted(-gap, -gap, gap, gap));
    const QSizeF size = tableTileSize(seatCount);
    // The rows have no lower limit, so the search goes on past the tables until a cell is clear.
    // Cell 7 is column 2 of row 1, at (468, 180).
    for (int cell = 0;; ++cell) {
        const QPoint spot(origin + (cell % columns) * cellWidth, origin + (cell / columns) * cellHeight);
        const QRectF tile(spot, size);
        if (std::none_of(taken.cbegin(), taken.cend(), [&tile](const QRectF &other) { return other.intersects(tile); }))
            return spot;
    }
}

} // namespace orvek
