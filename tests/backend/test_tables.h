#pragma once

#include "support/test_backend.h"

#include <string>

// Two tables that exist only in this suite, so the generic REST layer can be
// exercised over every column type: "test_items" (text, integer, numeric,
// boolean, json, timestamp; unique (store_id, name) and (store_id, code))
// and "test_parts" (many per item).
namespace orvek::test {

struct ItemSeed
{
    std::string name;
    std::string code;
    nlohmann::ordered_json qty;
    nlohmann::ordered_json price;
    bool active = true;
    nlohmann::ordered_json data;
    nlohmann::ordered_json happenedAt;
};

// Inserts the item for the store directly in SQL; returns its id.
std::string seedItem(TestBackend &backend, const std::string &storeId, const ItemSeed &item);
std::string seedPart(TestBackend &backend, const std::string &storeId, const std::string &itemId,
                     const std::string &label, double weight);

} // namespace orvek::test
