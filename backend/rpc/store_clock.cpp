/*
 * Converts between UTC instants kept as text and a store's local time, using Qt's time zones. Day
 * bounds and offset changes are both written by storedText, so SQL can compare them with stored
 * columns as plain text.
 */
#include "backend/rpc/store_clock.h"

#include "backend/db/database.h"

#include <cstdlib>

namespace orvek::backend::rpc {

// An invalid zone is replaced here, so the other methods need no check of their own.
StoreClock::StoreClock(QTimeZone zone) : zone_(zone.isValid() ? std::move(zone) : QTimeZone::utc()) {}

std::optional<QTimeZone> StoreClock::savedZone(db::Database &db, const std::string &storeId)
{
    const auto rows = db.query("SELECT time_zone FROM store_settings WHERE store_id = ? LIMIT 1", {storeId});
    if (rows.empty() || !rows.front()["time_zone"].is_string())
        return std::nullopt;
    QTimeZone zone(QByteArray::fromStdString(rows.front()["time_zone"].get<std::string>()));
    if (!zone.isValid())
        return std::nullopt;
    return zone;
}

StoreClock StoreClock::ofStore(db::Database &db, const std::string &storeId)
{
    return StoreClock(savedZone(db, storeId).value_or(QTimeZone::utc()));
}

std::string StoreClock::dayStart(const QDate &day) const
{
    // At +05:30, 2026-03-05 begins at "2026-03-04T18:30:00.000+00:00".
    return storedText(QDateTime(day, QTime(0, 0), zone_));
}

std::string StoreClock::storedText(const QDateTime &instant)
{
    // The suffix is fixed text, so the conversion to UTC must come first; three millisecond digits
    // keep the width constant for text comparison.
    return (instant.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QStringLiteral("+00:00"))
        .toStdString();
}

// The column is spliced into the SQL as written, so it must be a column expression from code;
// instants and offsets are bound.
rest::SqlFragment StoreClock::offsetSecondsOf(const std::string &column, const QDateTime &from,
                                              const QDateTime &until) const
{
    rest::SqlFragment sql;
    const int before = zone_.offsetFromUtc(from);
    const auto changes = zone_.transitions(from, until);
    if (changes.isEmpty()) {
        sql.bind(before);
        return sql;
    }
    sql.add("(CASE");
    // CASE takes the first match, so the order must stay latest first. For New York over 2026, a
    // July row fails the November test, passes the March one and gets -14400.
    for (auto change = changes.crbegin(); change != changes.crend(); ++change)
        sql.add(" WHEN " + column + " >= ").bind(storedText(change->atUtc)).add(" THEN ").bind(change->offsetFromUtc);
    sql.add(" ELSE ").bind(before).add(" END)");
    return sql;
}

std::string StoreClock::offsetText(int offsetSeconds)
{
    // The sign is set apart before dividing: -12600 gives 210 minutes, hence "-03:30".
    const int minutes = std::abs(offsetSeconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(offsetSeconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'))
        .toStdString();
}

std::string StoreClock::localText(const std::string &stored) const
{
    const QDateTime instant = QDateTime::fromString(QString::fromStdString(stored), Qt::ISODateWithMs);
    // Text that doesn't parse as a date-time is handed back unchanged.
    if (!instant.isValid())
        return stored;
    const QDateTime local = instant.toTimeZone(zone_);
    return (local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + offsetText(local.offsetFromUtc()));
}

std::string printedTime(const QDateTime &instant, const std::optional<QTimeZone> &zone)
{
    const QDateTime shown = zone ? instant.toTimeZone(*zone) : instant;
    return shown.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString();
}

} // namespace orvek::backend::rpc
