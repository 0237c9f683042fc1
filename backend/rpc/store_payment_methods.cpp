/*
 * Answers the payment methods the caller's store accepts for a sale or a refund, as a JSON array.
 * Both handlers share one query builder and differ only in the flag column they hand it. Each row
 * then becomes an object by walking a fixed table of columns, which sets the order of the keys and
 * names the schema column that decodes the stored value.
 */
#include "backend/rpc/store_payment_methods.h"

#include "backend/http/api_error.h"
#include "backend/schema/schema.h"
#include "backend/schema/value_codec.h"

namespace orvek::backend::rpc {

namespace {

using Json = nlohmann::ordered_json;

// The answer's keys, each with the table whose column types decode it.
struct OutColumn
{
    const char *key;
    const char *table;
    const char *column;
};

// The objects are ordered, so the keys come out in this order. A new entry also needs its column
// in the select list of `methodsFor`: a column the row lacks is decoded from null.
constexpr OutColumn outColumns[] = {
    {"method_id", "store_payment_methods", "method_id"},
    {"code", "payment_methods_master", "code"},
    {"label", "payment_methods_master", "label"},
    {"tender_group", "payment_methods_master", "tender_group"},
    {"requires_reference", "payment_methods_master", "requires_reference"},
    {"is_enabled", "store_payment_methods", "is_enabled"},
    {"enabled_for_sale", "store_payment_methods", "enabled_for_sale"},
    {"enabled_for_refund", "store_payment_methods", "enabled_for_refund"},
    {"allow_split", "store_payment_methods", "allow_split"},
    {"display_order", "store_payment_methods", "display_order"},
    {"surcharge_percent", "store_payment_methods", "surcharge_percent"},
    {"discount_percent", "store_payment_methods", "discount_percent"},
    {"metadata", "payment_methods_master", "metadata"},
};

// `flagColumn` becomes part of the SQL text, as a column name cannot be bound, so it has to be a
// literal of the code. The store's id is bound.
CallResult methodsFor(CallContext &context, const char *flagColumn)
{
    const std::string &storeId = context.ownStore();
    // A null flag counts as on. Methods with a display order come first, as `IS NULL` gives 0 for
    // them: orders 2, null, 1 are answered as 1, 2, null, and equal ones go by label.
    const std::string sql = std::string("SELECT s.method_id, m.code, m.label, m.tender_group, m.requires_reference, "
                                        "s.is_enabled, s.enabled_for_sale, s.enabled_for_refund, s.allow_split, "
                                        "s.display_order, s.surcharge_percent, s.discount_percent, m.metadata "
                                        "FROM store_payment_methods s JOIN payment_methods_master m ON m.id = s.method_id "
                                        "WHERE s.store_id = ? AND COALESCE(s.is_enabled, 1) = 1 "
                                        "AND COALESCE(m.is_active, 1) = 1 AND COALESCE(s.")
                            + flagColumn + ", 1) = 1 ORDER BY s.display_order IS NULL, s.display_order, m.label";
    Json answer = Json::array();
    for (const auto &row : context.db.query(sql, {storeId})) {
        Json method = Json::object();
        for (const auto &out : outColumns) {
            const auto *column = schema::findTable(out.table)->column(out.column);
            method[out.key] = schema::fromStorage(*column, row.value(out.column, Json()));
        }
        answer.push_back(std::move(method));
    }
    return CallResult::ok(std::move(answer));
}

} // namespace

CallResult storeSalePaymentMethods(CallContext &context)
{
    return methodsFor(context, "enabled_for_sale");
}

CallResult storeRefundPaymentMethods(CallContext &context)
{
    return methodsFor(context, "enabled_for_refund");
}

} // namespace orvek::backend::rpc
