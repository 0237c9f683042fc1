// Stored amounts turned into cents in SQL agree with Money to the cent, the
// values a binary double keeps just below a half cent (1.005, 2.675) included.
#include "backend/db/database.h"
#include "backend/db/money_cents.h"
#include "money/money.h"
#include "money/money_json.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace orvek::backend;
using orvek::Money;
using Json = nlohmann::ordered_json;

namespace {

struct StoredAmount
{
    Json stored;                        // bound as it is: a real, an integer or a text
    std::optional<std::int64_t> cents;  // nothing for SQL NULL
};

TEST(MoneyCentsSql, AgreesWithMoneyOnStoredAmounts)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database database((dir.path() + QStringLiteral("/cents.sqlite")).toStdString());
    // No declared type: every value stays as it was bound, texts as texts.
    database.exec("CREATE TABLE amounts (stored)");

    const StoredAmount cases[] = {
        {1.005, 101},
        {2.675, 268},
        {-1.005, -101},
        {0.125, 13},
        {-0.125, -13},
        {0.185, 19},
        {1.015, 102},
        {0.0, 0},
        {-0.004, 0},
        {19.99, 1999},
        {123456789012.345, 12345678901235},
        {9999999999999.99, 999999999999999},
        {7, 700},
        {-3, -300},
        {"1.005", 101},
        {"-2.675", -268},
        {"0.125", 13},
        {"83.83", 8383},
        {"1e2", 10000},
        {"12345678901.2349", 1234567890123},
        {"not a number", 0},
        {nullptr, std::nullopt},
    };
    for (const auto &[stored, cents] : cases) {
        SCOPED_TRACE(stored.dump());
        database.exec("DELETE FROM amounts");
        database.query("INSERT INTO amounts (stored) VALUES (?)", {stored});
        const Json sql = database.query("SELECT " + db::moneyCentsSql("stored") + " AS cents FROM amounts").front()["cents"];
        if (!cents) {
            EXPECT_TRUE(sql.is_null());
            continue;
        }
        ASSERT_TRUE(sql.is_number_integer()) << sql.dump();
        EXPECT_EQ(sql.get<std::int64_t>(), *cents);
        if (const auto money = orvek::moneyFromJson(stored))
            EXPECT_EQ(money->cents(), sql.get<std::int64_t>());
    }
}

} // namespace
