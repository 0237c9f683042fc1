/*
 * Fills the payment methods catalogue from a fixed list. Small helpers build each method's JSON
 * metadata: the fields to ask for, the icon, what the bill prints and what is validated. That JSON
 * is stored as text beside the plain columns, and entries already in the table are left alone.
 */
#include "backend/seed/seeds.h"

#include "backend/db/database.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

namespace orvek::backend::seed {

namespace {

using Json = nlohmann::ordered_json;

// Describes one input of the payment form. A readonly field is shown but not typed into, as with
// the change for a cash payment.
Json field(const std::string &key, const std::string &type, const std::string &label, bool required,
           bool readonly, int maxLength)
{
    return {{"key", key},           {"type", type},         {"label", label},
            {"required", required}, {"readonly", readonly}, {"max_length", maxLength}};
}

Json metadata(const std::string &icon, Json fields, Json print, bool requireReference)
{
    // Must be worked out before the return statement, which moves the fields away. A method
    // without fields, such as points, gets collect_meta false.
    const bool collect = !fields.empty();
    return {{"ui", {{"meta_fields", std::move(fields)}, {"collect_meta", collect}}},
            {"icon", icon},
            {"print", std::move(print)},
            {"validation", {{"require_reference", requireReference}, {"requires_customer", false}}}};
}

// Four flags in a row are easily swapped in a call: the order is change, tendered, reference,
// masked card.
Json print(bool change, bool tendered, bool reference, bool maskedCard)
{
    return {{"show_change", change},
            {"show_tendered", tendered},
            {"show_reference", reference},
            {"show_masked_card", maskedCard}};
}

// One catalogue row before it is written.
struct Method
{
    const char *id;
    const char *code;
    const char *label;
    const char *tenderGroup;
    // Also held in the metadata as require_reference; the two must agree. Each method that sets
    // them also lists a required "reference" field.
    bool requiresReference;
    // Separate from is_active, which the insert sets to 1 for every method: wallet, for example,
    // is active but not enabled by default.
    bool defaultEnabled;
    Json metadata;
};

} // namespace

// The ids are written out so that a method has the same id in every database; keep them when
// editing an entry.
void seedPaymentMethods(db::Database &db)
{
    const std::vector<Method> methods{
        {"7d1c0a5e-0001-4c1a-9b1e-00000000c001", "cash", "Cash", "cash", false, true,
         metadata("cash",
                  Json::array({field("tendered_amount", "amount", "Tendered", false, false, 12),
                               field("change_amount", "amount", "Change", false, true, 12)}),
                  print(true, true, false, false), false)},
        {"7d1c0a5e-0002-4c1a-9b1e-00000000c002", "card", "Card", "card", true, true,
         metadata("card",
                  Json::array({field("reference", "text", "Reference No", true, false, 30),
                               field("card_last4", "text", "Card Last 4", false, false, 4)}),
                  print(false, false, true, true), true)},
        {"7d1c0a5e-0003-4c1a-9b1e-00000000c003", "upi", "UPI", "digital", true, true,
         metadata("upi", Json::array({field("reference", "text", "UPI Ref No", true, false, 30)}),
                  print(false, false, true, false), true)},
        {"7d1c0a5e-0004-4c1a-9b1e-00000000c004", "points", "Loyalty Points", "loyalty", false, false,
         metadata("points", Json::array(), print(false, false, false, false), false)},
        {"7d1c0a5e-0005-4c1a-9b1e-00000000c005", "wallet", "Wallet", "digital", true, false,
         metadata("wallet", Json::array({field("reference", "text", "Wallet Ref No", true, false, 30)}),
                  print(false, false, true, false), true)},
        {"7d1c0a5e-0006-4c1a-9b1e-00000000c006", "bank_transfer", "Bank Transfer", "bank", true, false,
         metadata("bank", Json::array({field("reference", "text", "Transfer Ref No", true, false, 40)}),
                  print(false, false, true, false), true)},
        {"7d1c0a5e-0007-4c1a-9b1e-00000000c007", "credit", "Credit", "credit", false, false,
         metadata("credit", Json::array({field("notes", "text", "Notes", false, false, 60)}),
                  print(false, false, false, false), false)},
    };
    // Can be run repeatedly: a row that clashes with an existing key is skipped. For the same
    // reason, an edit to an entry above does not reach a database that already has it.
    for (const auto &m : methods)
        db.query("INSERT OR IGNORE INTO payment_methods_master (id, code, label, tender_group, requires_reference, "
                 "is_active, default_enabled, metadata, created_at) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?)",
                 {m.id, m.code, m.label, m.tenderGroup, m.requiresReference ? 1 : 0, m.defaultEnabled ? 1 : 0,
                  m.metadata.dump(), schema::nowTimestamp()});
}

} // namespace orvek::backend::seed
