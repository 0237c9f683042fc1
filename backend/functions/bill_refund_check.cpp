#include "backend/functions/bill_refund_check.h"

#include "backend/schema/value_codec.h"
#include "money/money_json.h"
#include "money/refund_share.h"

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

std::string rowLineKey(const Json &row)
{
    return lineKey(row.value("product_id", Json()), row.value("product_name", Json()));
}

// Quantities as the bill stored them (a JSON text of the number sent).
DecimalQuantity storedQuantity(const Json &raw)
{
    const Json value = raw.is_string() ? schema::storedJson(raw) : raw;
    const auto quantity = value.is_number() ? quantityFromJson(value) : std::nullopt;
    return quantity.value_or(DecimalQuantity());
}

Money storedMoney(const Json &row, const char *key)
{
    const Json value = row.value(key, Json());
    const auto amount = value.is_number() ? moneyFromJson(value) : std::nullopt;
    return amount.value_or(Money());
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

// A line of the original bill, with what the refunds give back of it.
struct SoldLine
{
    std::string key;
    RefundedLine refunded;
    DecimalQuantity left() const
    {
        return DecimalQuantity::fromThousandths(refunded.sold.thousandths() - refunded.before.thousandths()
                                                - refunded.now.thousandths());
    }
};

// A refunded amount of a product (or open item) goes to the sold lines of it:
// those sold at the price refunded first (two portions of one product are two
// prices), then the others, each up to what is left of it.
void giveBack(std::vector<SoldLine> &sold, const std::string &key, Money price, DecimalQuantity amount,
              DecimalQuantity RefundedLine::*part)
{
    std::int64_t rest = amount.thousandths();
    for (const bool samePrice : {true, false})
        for (SoldLine &line : sold) {
            if (rest <= 0 || line.key != key || (line.refunded.price == price) != samePrice)
                continue;
            const std::int64_t taken = std::min(rest, line.left().thousandths());
            DecimalQuantity &given = line.refunded.*part;
            given = DecimalQuantity::fromThousandths(given.thousandths() + taken);
            rest -= taken;
        }
}

// What the refund's lines are worth before tax, rounded up to the cent: a
// refund's subtotal may round its lines' worth up or down (checkBillFigures),
// and what it gives back may take that part of a cent too.
Money roundedUpBases(const std::vector<RefundedLine> &lines)
{
    ExactAmount bases;
    for (const RefundedLine &line : lines)
        bases = bases + lineBase(line.price, DecimalQuantity::fromThousandths(line.before.thousandths() + line.now.thousandths()))
                - lineBase(line.price, line.before);
    const Money rounded = bases.rounded();
    return ExactAmount::of(rounded) < bases ? rounded + Money::fromCents(1) : rounded;
}

// Refused: the refund gives back more than `refundable`, which the client is
// told (in the hint and in the details, beside the code) so the cashier can
// refund what is left.
ApiError beyondRefundable(Money refundable)
{
    const std::string code = "refund_exceeds_refundable";
    return ApiError(400, "P0001", code, Json(Json{{"message", code}, {"refundable", refundable.text()}}.dump()),
                    Json("at most " + refundable.text() + " can be refunded for these lines"));
}

} // namespace

void checkRefundAgainstOriginal(db::Database &db, const std::string &storeId, const std::string &originalBillId,
                                const std::vector<BillItem> &items, const BillTotals &refund,
                                const std::string &excludeBillId)
{
    std::vector<SoldLine> sold;
    std::map<std::string, std::int64_t> soldByKey;
    for (const auto &row : db.query("SELECT product_id, product_name, quantity, unit_price, tax, discount "
                                    "FROM bill_line_items WHERE bill_id = ? AND store_id = ? ORDER BY rowid",
                                    {originalBillId, storeId})) {
        SoldLine line{rowLineKey(row), {}};
        line.refunded.price = storedMoney(row, "unit_price");
        line.refunded.sold = storedQuantity(row.value("quantity", Json()));
        line.refunded.soldTax = storedMoney(row, "tax");
        line.refunded.soldDiscount = storedMoney(row, "discount");
        soldByKey[line.key] += line.refunded.sold.thousandths();
        sold.push_back(line);
    }
    std::map<std::string, std::int64_t> refundedByKey;
    for (const auto &row : db.query(
             "SELECT l.product_id, l.product_name, l.quantity, l.unit_price FROM bill_line_items l "
             "JOIN bills b ON b.id = l.bill_id "
             "WHERE b.store_id = ? AND lower(b.transaction_type) = 'refund' AND COALESCE(b.is_deleted, 0) = 0 "
             "AND json_extract(b.metadata, '$.refund_of_bill_id') = ? AND b.id <> ? ORDER BY b.created_at, l.rowid",
             {storeId, originalBillId, excludeBillId})) {
        const DecimalQuantity amount = storedQuantity(row.value("quantity", Json()));
        refundedByKey[rowLineKey(row)] += amount.thousandths();
        giveBack(sold, rowLineKey(row), storedMoney(row, "unit_price"), amount, &RefundedLine::before);
    }

    std::map<std::string, std::int64_t> asked;
    for (const auto &item : items) {
        const std::string key = lineKey(item.productId, Json(item.name));
        if (!soldByKey.count(key))
            throw billRefusal(400, "refund_item_not_in_original");
        asked[key] += item.amount.thousandths();
    }
    for (const auto &[key, quantity] : asked)
        if (refundedByKey[key] + quantity > soldByKey.at(key))
            throw billRefusal(400, "refund_qty_exceeds_original");
    for (const auto &item : items)
        giveBack(sold, lineKey(item.productId, Json(item.name)), item.unitPrice, item.amount, &RefundedLine::now);

    // Money: the refund gives back at most what its lines were sold for (their
    // own discounts stay with them), and the bill's refunds together at most
    // what the bill took; what the refunds keep back of the bill's discount
    // stays within it.
    const auto original = db.query("SELECT grand_total, total_discount, bill_discount FROM bills "
                                   "WHERE id = ? AND store_id = ?",
                                   {originalBillId, storeId});
    if (original.empty())
        return;
    Money givenBefore;
    Money keptBack = refund.totalDiscount.abs();
    for (const auto &row : db.query(
             "SELECT grand_total, total_discount, bill_discount FROM bills WHERE store_id = ? "
             "AND lower(transaction_type) = 'refund' AND COALESCE(is_deleted, 0) = 0 "
             "AND json_extract(metadata, '$.refund_of_bill_id') = ? AND id <> ?",
             {storeId, originalBillId, excludeBillId})) {
        givenBefore += refundStoredSize(row.value("grand_total", Json()));
        keptBack += storedDiscountOf(row);
    }
    std::vector<RefundedLine> lines;
    for (const SoldLine &line : sold)
        lines.push_back(line.refunded);
    const RefundFigures worth = refundFigures(lines, Money());
    const Money linesWorth = max(Money(), worth.total + max(Money(), roundedUpBases(lines) - worth.subtotal));
    const Money leftOfBill = max(Money(), refundStoredSize(original.front().value("grand_total", Json())) - givenBefore);
    const Money refundable = min(linesWorth, leftOfBill);
    if (refund.grandTotal.abs() > refundable)
        throw beyondRefundable(refundable);
    const Money billDiscount = storedDiscountOf(original.front());
    if (keptBack > billDiscount)
        throw billRefusal(400, "bill_totals_mismatch",
                          "the refunds keep back " + keptBack.text() + " of a bill discount of " + billDiscount.text());
}

} // namespace orvek::backend::functions
