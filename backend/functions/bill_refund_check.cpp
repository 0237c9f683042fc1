#include "backend/functions/bill_refund_check.h"

#include "backend/schema/value_codec.h"
#include "money/money_json.h"

#include <map>

namespace orvek::backend::functions {

namespace {

// Lines are matched by product; open items (no product) by their name.
std::string lineKey(const Json &productId, const Json &name)
{
    if (productId.is_string() && !productId.get<std::string>().empty())
        return "id:" + productId.get<std::string>();
    return "name:" + (name.is_string() ? name.get<std::string>() : std::string());
}

// Quantities in thousandths, as the bill stored them (a JSON text of the number sent).
std::int64_t storedThousandths(const Json &raw)
{
    const Json value = raw.is_string() ? schema::storedJson(raw) : raw;
    const auto quantity = value.is_number() ? quantityFromJson(value) : std::nullopt;
    return quantity ? quantity->thousandths() : 0;
}

std::map<std::string, std::int64_t> quantities(const std::vector<Json> &rows)
{
    std::map<std::string, std::int64_t> sums;
    for (const auto &row : rows)
        sums[lineKey(row.value("product_id", Json()), row.value("product_name", Json()))]
            += storedThousandths(row.value("quantity", Json()));
    return sums;
}

Money refundStoredSize(const Json &value)
{
    const auto amount = value.is_number() ? moneyFromJson(value) : std::nullopt;
    return amount ? amount->abs() : Money();
}

Money storedDiscountOf(const Json &bill)
{
    return max(refundStoredSize(bill.value("total_discount", Json())), refundStoredSize(bill.value("bill_discount", Json())));
}

// Money already given back on the original, with this refund, must stay within
// what it took; the discount the refunds kept back, within the bill's discount.
void checkRefundMoney(db::Database &db, const std::string &storeId, const std::string &originalBillId,
                      const BillTotals &refund, const std::string &excludeBillId)
{
    const auto original = db.query("SELECT grand_total, total_discount, bill_discount FROM bills "
                                   "WHERE id = ? AND store_id = ?",
                                   {originalBillId, storeId});
    if (original.empty())
        return;
    const auto earlier = db.query(
        "SELECT grand_total, total_discount, bill_discount FROM bills WHERE store_id = ? "
        "AND lower(transaction_type) = 'refund' AND COALESCE(is_deleted, 0) = 0 "
        "AND json_extract(metadata, '$.refund_of_bill_id') = ? AND id <> ?",
        {storeId, originalBillId, excludeBillId});
    Money given = refund.grandTotal.abs();
    Money keptBack = refund.totalDiscount.abs();
    for (const auto &row : earlier) {
        given += refundStoredSize(row.value("grand_total", Json()));
        keptBack += storedDiscountOf(row);
    }
    if (given > refundStoredSize(original.front().value("grand_total", Json())))
        throw billRefusal(400, "refund_qty_exceeds_original");
    const Money billDiscount = storedDiscountOf(original.front());
    if (keptBack > billDiscount)
        throw billRefusal(400, "bill_totals_mismatch",
                          "the refunds keep back " + keptBack.text() + " of a bill discount of " + billDiscount.text());
}

} // namespace

void checkRefundAgainstOriginal(db::Database &db, const std::string &storeId, const std::string &originalBillId,
                                const std::vector<BillItem> &items, const BillTotals &refund,
                                const std::string &excludeBillId)
{
    const auto sold = quantities(db.query(
        "SELECT product_id, product_name, quantity FROM bill_line_items WHERE bill_id = ? AND store_id = ?",
        {originalBillId, storeId}));
    const auto refunded = quantities(db.query(
        "SELECT l.product_id, l.product_name, l.quantity FROM bill_line_items l JOIN bills b ON b.id = l.bill_id "
        "WHERE b.store_id = ? AND lower(b.transaction_type) = 'refund' AND COALESCE(b.is_deleted, 0) = 0 "
        "AND json_extract(b.metadata, '$.refund_of_bill_id') = ? AND b.id <> ?",
        {storeId, originalBillId, excludeBillId}));

    std::map<std::string, std::int64_t> asked;
    for (const auto &item : items) {
        const std::string key = lineKey(item.productId, Json(item.name));
        if (!sold.count(key))
            throw billRefusal(400, "refund_item_not_in_original");
        asked[key] += item.amount.thousandths();
    }
    for (const auto &[key, quantity] : asked) {
        const auto before = refunded.find(key);
        const std::int64_t already = before == refunded.end() ? 0 : before->second;
        if (already + quantity > sold.at(key))
            throw billRefusal(400, "refund_qty_exceeds_original");
    }
    checkRefundMoney(db, storeId, originalBillId, refund, excludeBillId);
}

} // namespace orvek::backend::functions
