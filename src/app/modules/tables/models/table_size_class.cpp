/*
 * Chooses a table's tile size from its seat count and its place on the plan from its stored
 * coordinates.
 */
#include "modules/tables/models/table_size_class.h"

namespace orvek {

QSizeF tableTileSize(std::optional<qint64> seatCount)
{
    // An unknown count is drawn as two seats. Each limit is inclusive, so 4 seats give 96 by 72
    // and 5 give 120 by 80.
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
    // Each coordinate falls back to 60 separately: x = 200 without y gives (200, 60).
    return {static_cast<double>(table.x.value_or(60)), static_cast<double>(table.y.value_or(60))};
}

} // namespace orvek
