/*
 * Registers an SQL function that gives a stored amount in whole cents, and builds the SQL text
 * that calls it. For each value moneyCents answers NULL itself and hands the rest to storedAmount,
 * which picks a conversion by storage type. A connection needs registerMoneyCents before it can
 * prepare SQL from moneyCentsSql.
 */
#include "backend/db/money_cents.h"

#include "money/money.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

namespace orvek::backend::db {

namespace {

Money storedAmount(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 whole = sqlite3_value_int64(value);
        constexpr sqlite3_int64 kLargestWhole = Money::kLargestCents / 100;
        // Clamping before multiplying keeps the product within kLargestCents either way; 12
        // becomes 1200.
        return Money::fromCents(std::clamp(whole, -kLargestWhole, kLargestWhole) * 100);
    }
    case SQLITE_TEXT: {
        const std::string_view text(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                    size_t(sqlite3_value_bytes(value)));
        // Text that parse refuses leaves the switch for the double below.
        if (const auto exact = Money::parse(text))
            return *exact;
        break;
    }
    default:
        break;
    }
    return Money::ofDouble(sqlite3_value_double(value));
}

void moneyCents(sqlite3_context *context, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    sqlite3_result_int64(context, storedAmount(argv[0]).cents());
}

} // namespace

void registerMoneyCents(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "orvek_cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                               moneyCents, nullptr, nullptr, nullptr);
}

std::string moneyCentsSql(const std::string &amount)
{
    return "orvek_cents(" + amount + ")";
}

} // namespace orvek::backend::db
