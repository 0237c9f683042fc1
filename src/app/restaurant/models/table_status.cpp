/*
 * Translates table statuses between the enum and their text, and lists which ones a person may
 * choose next. Reading compares against the names that writing produces, so each spelling is kept
 * in one place.
 */
#include "restaurant/models/table_status.h"

#include <array>

namespace orvek {

namespace {

// Parsing tries only what is listed here: a status added to the enum but not to this array would
// never be recognised.
constexpr std::array<TableStatus, 5> everyTableStatus = {TableStatus::free, TableStatus::locked,
                                                         TableStatus::occupied, TableStatus::reserved,
                                                         TableStatus::cleaning};

} // namespace

QString tableStatusName(TableStatus status)
{
    switch (status) {
    case TableStatus::free: return QStringLiteral("free");
    case TableStatus::locked: return QStringLiteral("locked");
    case TableStatus::occupied: return QStringLiteral("occupied");
    case TableStatus::reserved: return QStringLiteral("reserved");
    case TableStatus::cleaning: return QStringLiteral("cleaning");
    }
    // Reached only by a value outside the enum, which gets an empty name.
    return {};
}

std::optional<TableStatus> parseTableStatus(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Only the case is evened out. Spaces are not trimmed, so "Free" is read but " free" gives
    // nothing.
    const QString lower = text->toLower();
    for (TableStatus status : everyTableStatus)
        if (lower == tableStatusName(status))
            return status;
    return std::nullopt;
}

QString tableStatusDebugText(TableStatus status)
{
    return QStringLiteral("TableStatus.") + tableStatusName(status);
}

QList<TableStatus> allowedStatusTargets(std::optional<TableStatus> current)
{
    if (!current)
        return {};
    // The three statuses set by hand each lead to the other two, never to themselves. Locked and
    // occupied are not offered as targets from any status.
    switch (*current) {
    case TableStatus::free: return {TableStatus::reserved, TableStatus::cleaning};
    case TableStatus::cleaning: return {TableStatus::free, TableStatus::reserved};
    case TableStatus::reserved: return {TableStatus::free, TableStatus::cleaning};
    case TableStatus::locked:
    case TableStatus::occupied: return {};
    }
    return {};
}

} // namespace orvek
