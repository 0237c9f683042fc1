#include "backend/rpc/next_category_barcode.h"

#include "backend/http/api_error.h"
#include "backend/rest/table_api.h"
#include "json/ordered_json.h"

#include <cstdio>

namespace orvek::backend::rpc {

namespace {

using json = nlohmann::ordered_json;

constexpr int categoryBarcodeDigits = 5;
constexpr long long largestCategoryBarcodeNumber = 99999;

// The largest number behind the prefix among the store's barcodes. The bounds keep
// the search on the products' (store, barcode) key, which leaves out empty
// barcodes: every text between prefix+"00000" and prefix+"99999" starts with the
// prefix, and the walk stops at the first one made of exactly five digits after it.
// SQL, as no filter of the REST grammar tells digits from other characters.
long long largestCategoryBarcode(db::Database &db, const std::string &storeId, const std::string &prefix)
{
    const auto rows = db.query(
        "SELECT barcode FROM products WHERE store_id = ? AND barcode <> '' AND barcode >= ? AND barcode <= ? "
        "AND length(barcode) = ? AND substr(barcode, ?) NOT GLOB '*[^0-9]*' ORDER BY barcode DESC LIMIT 1",
        {storeId, prefix + "00000", prefix + "99999", static_cast<long long>(prefix.size()) + categoryBarcodeDigits,
         static_cast<long long>(prefix.size()) + 1});
    if (rows.empty())
        return 0;
    return std::stoll(rows.front().at("barcode").get<std::string>().substr(prefix.size()));
}

} // namespace

CallResult nextCategoryBarcode(CallContext &ctx)
{
    const std::string &storeId = ctx.ownStore();
    const auto category = ctx.body.find("p_category_id");
    if (category == ctx.body.end() || !category->is_string())
        throw ApiError(400, "22023", "p_category_id is required");
    const std::string categoryId = category->get<std::string>();
    const json found = rest::selectRows(
        ctx, "product_categories", rest::queryOf({{"select", "name,barcode_prefix"}, {"id", rest::equalTo(categoryId)}}));
    if (found.empty())
        throw ApiError(404, "P0002", "category not found");
    const json &row = found.front();
    const std::string prefix = row["barcode_prefix"].is_string() ? row["barcode_prefix"].get<std::string>() : "";

    const long long number = largestCategoryBarcode(ctx.db, storeId, prefix) + 1;
    if (number > largestCategoryBarcodeNumber)
        throw ApiError(409, "P0001", "every five-digit barcode of this category is in use");
    char digits[categoryBarcodeDigits + 1];
    std::snprintf(digits, sizeof digits, "%05lld", number);
    return CallResult::ok({{"ok", true},
                           {"number", number},
                           {"prefix", prefix.empty() ? json() : json(prefix)},
                           {"barcode", prefix + digits},
                           {"pad_length", categoryBarcodeDigits},
                           {"category_id", categoryId},
                           {"category_name", row["name"]}});
}

} // namespace orvek::backend::rpc
