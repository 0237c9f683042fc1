#pragma once

// Header-only: the backend's library is linked by the suites that include it.
#include "support/test_backend.h"

#include "backend/schema/value_codec.h"

#include <string>
#include <vector>

namespace orvek::test {

// The catalogue's cash, card, UPI and wallet methods (a new store takes the
// first three; cash is declared at the close).
inline constexpr const char *kCashMethod = "7d1c0a5e-0001-4c1a-9b1e-00000000c001";
inline constexpr const char *kCardMethod = "7d1c0a5e-0002-4c1a-9b1e-00000000c002";
inline constexpr const char *kUpiMethod = "7d1c0a5e-0003-4c1a-9b1e-00000000c003";
inline constexpr const char *kWalletMethod = "7d1c0a5e-0005-4c1a-9b1e-00000000c005";

// A store as sign-up leaves it: payment methods, its drawer, its roles.
inline void setUpStoreForCash(TestBackend &backend, const std::string &storeId)
{
    backend.addStoreDefaults(storeId);
}

// One payment line of a seeded bill.
struct SeededPayment
{
    std::string methodId;
    std::string code;
    std::string name;
    double amount;
};

inline SeededPayment cashPaid(double amount) { return {kCashMethod, "cash", "Cash", amount}; }
inline SeededPayment cardPaid(double amount) { return {kCardMethod, "card", "Card", amount}; }

// A bill of the sequence with one line, paid by the payments; a refund when
// `type` is "refund". Written straight into the database, as a stored bill is: through a
// TestBackend, or the journeys' application (anything with the same `sql`).
template <typename Rows>
std::string seedCashBill(Rows &backend, const std::string &storeId, const nlohmann::ordered_json &sequenceId,
                                const std::vector<SeededPayment> &payments, const std::string &type = "sale",
                                const std::string &createdAt = "2026-03-05T10:00:00.000+00:00")
{
    using Json = nlohmann::ordered_json;
    const std::string id = backend::schema::newUuid();
    double total = 0;
    for (const auto &payment : payments)
        total += payment.amount;
    backend.sql("INSERT INTO bills (id, store_id, sequence_id, transaction_type, grand_total, created_at, "
                "invoice_number) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {id, storeId, sequenceId, type, type == "refund" ? -total : total, createdAt, id});
    for (const auto &payment : payments)
        backend.sql("INSERT INTO payments (id, bill_id, store_id, method, amount, metadata, created_at, method_id, "
                    "method_code) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {backend::schema::newUuid(), id, storeId, payment.name, payment.amount,
                     Json{{"method_id", payment.methodId}, {"method_code", payment.code}}.dump(), createdAt,
                     payment.methodId, payment.code});
    backend.sql("INSERT INTO bill_line_items (id, bill_id, store_id, product_name, quantity, total) "
                "VALUES (?, ?, ?, 'Tea', '1', ?)",
                {backend::schema::newUuid(), id, storeId, total});
    return id;
}

} // namespace orvek::test
