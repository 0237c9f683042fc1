#pragma once

#include "backend/db/database.h"
#include "json/ordered_json_fwd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::rpc {

// Money in whole cents: sums and differences are exact, so 0.10 three times
// is 0.30 and a declaration of exactly the expected amount differs by nothing.
using Cents = std::int64_t;

Cents centsOf(double amount);
double amountOfCents(Cents cents);

// One payment method's figures in one cash sequence.
struct MethodFigures
{
    std::string methodId; // the catalogue method's id; empty for a payment without one
    std::string code;
    std::string name;
    std::string tenderGroup;
    bool allowDeclare = false;
    std::int64_t salesCount = 0;
    Cents salesCents = 0;
    Cents refundCents = 0;
    Cents expectedCents = 0;
};

// A row per store payment method (enabled, in the store's order), then one per
// method met only in the sequence's payments. Expected = sales minus refunds
// paid in the method, plus the opening cash for the cash method.
std::vector<MethodFigures> sequenceMethodFigures(db::Database &db, const nlohmann::ordered_json &sequence);

// Amounts by tender group ("cash", "card", everything else): the expected ones,
// or with `amountByMethodId` those amounts (declarations; absent ones count 0).
struct TenderSplit
{
    Cents cash = 0;
    Cents card = 0;
    Cents other = 0;
};
TenderSplit tenderSplit(const std::vector<MethodFigures> &methods,
                        const std::map<std::string, Cents> *amountByMethodId = nullptr);

// The summary's "by_method" rows, the "TOTAL" row last. With declarations (method
// id to cents) the declared methods get "declared" and "difference"; the others,
// and every row while the sequence is open, hold null there.
nlohmann::ordered_json byMethodRows(const std::vector<MethodFigures> &methods, bool closed,
                                    const std::map<std::string, Cents> &declared = {});

// The store's active drawer, the oldest first; a store without one gets "Main Drawer".
std::string activeDrawerId(db::Database &db, const std::string &storeId);

} // namespace orvek::backend::rpc
