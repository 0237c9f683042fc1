#pragma once

#include "backend/http/api_error.h"
#include "backend/schema/schema.h"
#include "json/ordered_json.h"
#include "money/money.h"
#include "money/order_arithmetic.h"

#include <optional>
#include <string>
#include <vector>

namespace orvek::backend::functions {

using Json = nlohmann::ordered_json;

// The refusals of the bill functions: the code travels as the message and, for
// clients that read the function's error details, as a JSON text {"message": code};
// what was wrong, when said, in the hint.
ApiError billRefusal(int status, const std::string &code, const std::string &reason = {});
// A body that is not a bill request: 400 "invalid_bill_request", the reason in the hint.
ApiError invalidBillRequest(const std::string &reason);

// The largest amount or quantity a bill takes: beyond it a value is a mistake
// (or an attack).
inline constexpr Money kLargestBillAmount = Money::fromCents(1'000'000'000'000'00);
inline constexpr DecimalQuantity kLargestBillQuantity = DecimalQuantity::whole(1'000'000'000'000);

enum class BillAction { Create, Update, Refund };

struct BillItem
{
    Json productId;      // text, or null for an open item
    Json quantity;       // as sent and stored: integer for counted lines, real for weighed ones
    DecimalQuantity amount; // the quantity, exactly
    Money unitPrice;
    Money tax;
    Money discount;
    Money cost;
    std::string name;
    Json metadata;       // object

    // Price times quantity, rounded once.
    Money base() const { return lineBase(unitPrice, amount).rounded(); }
    Money total() const { return base() + tax - discount; }
};

struct PaymentLine
{
    int lineNo = 0;
    std::string methodId;
    std::string methodCode;
    std::string methodName;
    Money paid;
    Money change;   // details.change_amount
    std::optional<Money> tendered; // details.tendered_amount, when sent
    Json details; // object
};

// The header's amounts, read once.
struct BillTotals
{
    Money grandTotal;
    Money subtotal;
    Money totalTax;
    Money billDiscount;
    Money totalDiscount;
};

// A create_bill_and_render body, read and checked before anything is written.
struct BillRequest
{
    BillAction action = BillAction::Create;
    std::string idempotencyKey; // empty: the client sent none
    std::string fingerprint;    // what a repeat of the key must send again (see requestFingerprint)
    std::string printerKind;    // "bill" or "refund"
    bool print = false;
    std::string existingBillId;
    std::string refundOfBillId;
    bool isRefund = false; // the stored bill is a refund (a new refund or the edit of one)
    Json bill;             // the header as sent
    BillTotals totals;
    std::vector<BillItem> items;
    std::vector<PaymentLine> payments;

    Money paidTotal() const;
    Money changeTotal() const;
};

// Reads the body for the caller's store; refuses a body that is not a bill
// request (400: items, the header's totals and the payments are required,
// amounts plain decimals within kLargestBillAmount; a sale's amounts, and any
// bill's prices, taxes and line discounts, not below 0; a refund's payment
// lines of its own sign), a header whose figures are not what its lines make
// (400 "bill_totals_mismatch", functions/bill_figures.h), payments that do not
// add up to the grand total (400 "payments_total_mismatch") and a store other
// than the caller's (403).
BillRequest readBillRequest(const Json &body);

// Where a bill request names a store's rows: its lines' products, taxes, portions
// and price lists, its customer, the methods it is paid by. None may be another
// store's (rest/store_references.h).
const std::vector<schema::JsonReference> &billReferences();

// A hash of the body that identifies the request behind an idempotency key:
// the bill date is left out, since a client repeating a sale after a lost
// answer stamps it anew.
std::string requestFingerprint(const Json &body);

// A money amount from a number or a plain decimal text ("1.50"); absent or null
// gives 0. Refuses (400) anything else: hex, NaN, infinities, amounts beyond
// kLargestBillAmount.
Money amountOf(const Json &value, const char *field);

} // namespace orvek::backend::functions
