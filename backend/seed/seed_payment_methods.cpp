#include "backend/seed/seed_payment_methods.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::seed {

namespace {

struct MethodEntry
{
    const char *code;
    const char *label;
    const char *tenderGroup;
    bool requiresReference;
    bool defaultEnabled;
};

constexpr MethodEntry kMethods[] = {
    {"cash", "Cash", "cash", false, true},
    {"card", "Card", "card", true, true},
    {"upi", "UPI", "digital", true, true},
    {"bank_transfer", "Bank Transfer", "digital", true, false},
    {"wallet", "Wallet", "digital", true, false},
    {"credit", "Credit", "credit", false, false},
};

} // namespace

void seedPaymentMethods(db::Database &db)
{
    const std::string now = schema::nowTimestamp();
    for (const auto &method : kMethods) {
        db.query("INSERT OR IGNORE INTO payment_methods_master "
                 "(id, code, label, tender_group, requires_reference, is_active, default_enabled, created_at) "
                 "VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
                 {schema::newUuid(), method.code, method.label, method.tenderGroup, method.requiresReference ? 1 : 0,
                  method.defaultEnabled ? 1 : 0, now});
    }
}

} // namespace orvek::backend::seed
