#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// The statuses of a restaurant table, in the order they are offered. The
// "status" column holds the name in lower case.
enum class TableStatus { free, locked, occupied, reserved, cleaning };

// "free", "locked", ...
QString tableStatusName(TableStatus status);
// The status a text names, any case ("FREE" is free); nothing for no text or
// a text that names no status.
std::optional<TableStatus> parseTableStatus(const std::optional<QString> &text);
// "TableStatus.free", for logs.
QString tableStatusDebugText(TableStatus status);
// What a person may set a table to by hand: nothing while it is served
// (locked, occupied) or when its status cannot be read.
QList<TableStatus> allowedStatusTargets(std::optional<TableStatus> current);

} // namespace orvek
