/*
 * Stores console text so that row 0 is the latest line; add prepends between beginInsertRows and
 * endInsertRows, the pair that attached views need to follow the change.
 */
#include "devices/models/console_lines.h"

namespace orvek {

void ConsoleLines::add(const QString &line)
{
    beginInsertRows({}, 0, 0);
    lines_.prepend(line);
    endInsertRows();
}

int ConsoleLines::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant ConsoleLines::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size() || role != LineRole)
        return {};
    return lines_.at(index.row());
}

QHash<int, QByteArray> ConsoleLines::roleNames() const
{
    return {{LineRole, "line"}};
}

} // namespace orvek
