#pragma once

#include "backend/rest/sql_fragment.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <optional>
#include <string>

namespace orvek::backend::db { class Database; }

namespace orvek::backend::rpc {

// A store's wall clock: the zone of its "store_settings"."time_zone", UTC when it
// has none or names no zone this system knows. Instants are stored as UTC texts
// ("2026-03-05T04:30:00.000+00:00"), which sort as they compare.
class StoreClock
{
public:
    explicit StoreClock(QTimeZone zone);
    static StoreClock ofStore(db::Database &db, const std::string &storeId);
    // The zone the store saved, when it saved one this system knows.
    static std::optional<QTimeZone> savedZone(db::Database &db, const std::string &storeId);

    const QTimeZone &zone() const { return zone_; }

    // The instant the store's local day begins, as stored.
    std::string dayStart(const QDate &day) const;
    // An instant as stored.
    static std::string storedText(const QDateTime &instant);

    // SQL giving the store's UTC offset in seconds at the stored instant `column`,
    // exact for instants from `from` to `until` (the offsets that hold between them
    // are written out, latest first, so recent rows decide after one comparison).
    rest::SqlFragment offsetSecondsOf(const std::string &column, const QDateTime &from,
                                      const QDateTime &until) const;

    // "+05:30", "-04:00", "+00:00".
    static std::string offsetText(int offsetSeconds);
    // A stored instant in the store's zone: "2026-03-05T10:00:00+05:30".
    std::string localText(const std::string &stored) const;

private:
    QTimeZone zone_;
};

// An instant as every printout shows it ("2026-03-05 10:00"): on the store's saved clock,
// or, for a store that saved none, as the instant was written (the till's own clock).
std::string printedTime(const QDateTime &instant, const std::optional<QTimeZone> &zone);

} // namespace orvek::backend::rpc
