/*
 * Keeps a customer's loyalty points in step with a bill by posting differences, not totals.
 * LoyaltyPosting::run works out what the bill should hold in the customer's membership, reads what
 * the ledger says it holds already, and hands each gap to post, which splits it into movements;
 * move then changes the balance and adds the ledger row. The ledger is thus both the output and
 * the memory of earlier postings, so running again on an unchanged bill normally finds nothing to
 * post. Refusals are thrown, possibly after some movements were written, so the caller's
 * transaction has to undo them.
 */
#include "backend/functions/bill_loyalty.h"

#include "backend/rpc/loyalty_calc_points.h"
#include "backend/schema/value_codec.h"
#include "money/money_json.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace orvek::backend::functions {

namespace {

// What a bill holds in one membership: points earned and points redeemed, net
// (a refund's are negative: it takes back and gives back).
struct LedgerNet
{
    // Signed so that a bill and its refunds can simply be added: a sale holding {8, 20} and its
    // full refund holding {-8, -20} leave nothing.
    std::int64_t earned = 0;
    std::int64_t redeemed = 0;
};

// The ledger's movement kinds: earning (in) and its reversal (out), redeeming
// (out) and its reversal (in).
constexpr std::string_view kEarn = "EARN_POINTS";
// The query in ledgerNets spells these four kinds out again. The two places must agree, or a
// movement written by move would be missing from the nets and the next edit would post it a second
// time.
constexpr std::string_view kEarnReversal = "EARN_REVERSAL";
constexpr std::string_view kRedeem = "REDEEM_POINTS";
constexpr std::string_view kRedeemReversal = "REDEEM_REVERSAL";

std::int64_t loyaltyInt(const Json &value)
{
    // A null column or any other value that is not a number counts as 0.
    return value.is_number() ? value.get<std::int64_t>() : 0;
}

// The earned and redeemed nets of the ledger rows the condition picks, by membership.
std::map<std::string, LedgerNet> ledgerNets(db::Database &db, const std::string &where,
                                            const std::vector<Json> &params)
{
    std::map<std::string, LedgerNet> nets;
    // The condition becomes part of the SQL text, so it must be fixed wording, with its values
    // passed in params in the order of the question marks.
    const std::string sql =
        "SELECT membership_id, "
        "SUM(CASE WHEN txn_type IN ('EARN_POINTS', 'EARN_REVERSAL') THEN points_in - points_out ELSE 0 END) AS earned, "
        "SUM(CASE WHEN txn_type IN ('REDEEM_POINTS', 'REDEEM_REVERSAL') THEN points_out - points_in ELSE 0 END) "
        "AS redeemed FROM loyalty_transactions WHERE " + where + " GROUP BY membership_id";
    for (const auto &row : db.query(sql, params)) {
        LedgerNet &net = nets[row.value("membership_id", std::string())];
        net.earned = loyaltyInt(row["earned"]);
        net.redeemed = loyaltyInt(row["redeemed"]);
    }
    return nets;
}

LedgerNet totalOf(const std::map<std::string, LedgerNet> &nets)
{
    LedgerNet total;
    for (const auto &[membership, net] : nets) {
        total.earned += net.earned;
        total.redeemed += net.redeemed;
    }
    return total;
}

std::optional<std::string> activeMembership(db::Database &db, const std::string &storeId, const std::string &customerId)
{
    if (customerId.empty())
        return std::nullopt;
    // Among several active memberships the oldest is taken, rowid settling equal times, so
    // repeated postings choose the same one while it stays active.
    const auto rows = db.query("SELECT id FROM loyalty_memberships WHERE store_id = ? AND customer_id = ? "
                               "AND status = 'active' ORDER BY created_at, rowid LIMIT 1",
                               {storeId, customerId});
    if (rows.empty())
        return std::nullopt;
    return rows.front()["id"].get<std::string>();
}

class LoyaltyPosting
{
public:
    LoyaltyPosting(db::Database &db, const BillRequest &request, const LoyaltyBill &bill)
        : m_db(db), m_request(request), m_bill(bill)
    {
    }

    void run()
    {
        // Done before any query, so a malformed points line is refused first.
        const std::int64_t redeemed = pointsRedeemedBy(m_request);
        const Json customer = m_request.bill.value("customer_id", Json());
        const std::string customerId = customer.is_string() ? customer.get<std::string>() : std::string();
        const auto membership = activeMembership(m_db, m_bill.storeId, customerId);
        if (redeemed > 0 && !membership)
            throw billRefusal(409, "loyalty_membership_required");

        // What the bill should hold now, in its customer's membership.
        // A refund's figures count by their size, whatever sign they came with.
        const Money total = m_request.isRefund ? m_request.totals.grandTotal.abs() : m_request.totals.grandTotal;
        const Money tax = m_request.isRefund ? m_request.totals.totalTax.abs() : m_request.totals.totalTax;
        // One point pays 1.00: a total of 115.00 with 15.00 tax and 20 points spent leaves 80.00
        // to earn on. The floor of 0 covers bills paid with more points than the untaxed amount.
        m_eligible = max(Money(), total - tax - Money::fromCents(redeemed * 100));
        LedgerNet wanted;
        if (membership) {
            const std::int64_t earned = rpc::pointsEarnedFor(m_db, m_bill.storeId, m_eligible);
            wanted = m_request.isRefund ? refundTarget(earned, redeemed) : LedgerNet{earned, redeemed};
        }

        // What it holds already (an edit), in whichever memberships.
        std::map<std::string, LedgerNet> held = ledgerNets(m_db, "store_id = ? AND bill_id = ?",
                                                           {m_bill.storeId, m_bill.billId});
        // Adds an empty net only where the bill has no rows in this membership yet; without it a
        // new bill would give the loop nothing to visit.
        if (membership)
            held.try_emplace(*membership);
        for (const auto &[membershipId, net] : held) {
            // Any membership other than the customer's current one aims at zero, which undoes what
            // the bill did there. In the current one, 8 points held against 5 wanted gives an earn
            // delta of -3.
            const LedgerNet target = membership && membershipId == *membership ? wanted : LedgerNet{};
            post(membershipId, target.earned - net.earned, target.redeemed - net.redeemed);
        }
    }

private:
    // A refund takes back and gives back at most what the refunded bill moved,
    // less what its other refunds moved already.
    LedgerNet refundTarget(std::int64_t earnedByAmount, std::int64_t pointsReturned)
    {
        const LedgerNet original = totalOf(ledgerNets(m_db, "store_id = ? AND bill_id = ?",
                                                      {m_bill.storeId, m_bill.refundOfBillId}));
        // The refund's own rows are left out, or editing it would count its earlier posting
        // against itself.
        const LedgerNet others = totalOf(ledgerNets(m_db, "store_id = ? AND related_bill_id = ? AND bill_id <> ?",
                                                    {m_bill.storeId, m_bill.refundOfBillId, m_bill.billId}));
        // The other refunds' nets are negative, so adding them shrinks the room: 10 earned and -4
        // already taken back leave 6. A refund whose amount would earn 8 then takes back 6.
        const std::int64_t earnRoom = std::max<std::int64_t>(0, original.earned + others.earned);
        const std::int64_t redeemRoom = std::max<std::int64_t>(0, original.redeemed + others.redeemed);
        // Points returned come from the request's payment lines, so an excess is refused, whereas
        // the earned part is computed here and quietly capped.
        if (pointsReturned > redeemRoom)
            throw billRefusal(409, "loyalty_points_exceed_redeemed");
        return {-std::min(earnedByAmount, earnRoom), -pointsReturned};
    }

    // Points spent are checked against the balance before what the same bill
    // earns is added (a sale never pays with its own points); points given back
    // come first, so an edit that swaps points around never dips below 0.
    void post(const std::string &membershipId, std::int64_t earnDelta, std::int64_t redeemDelta)
    {
        if (redeemDelta < 0)
            move(membershipId, kRedeemReversal, -redeemDelta, 0, Money::fromCents(-redeemDelta * 100));
        if (redeemDelta > 0)
            move(membershipId, kRedeem, 0, redeemDelta, Money::fromCents(redeemDelta * 100));
        if (earnDelta > 0)
            move(membershipId, kEarn, earnDelta, 0, m_eligible);
        if (earnDelta < 0)
            move(membershipId, kEarnReversal, 0, -earnDelta, m_eligible);
    }

    void move(const std::string &membershipId, std::string_view type, std::int64_t in, std::int64_t out, Money amount)
    {
        // Read afresh for each movement, because an earlier movement of the same post may have
        // changed the balance.
        const auto rows = m_db.query("SELECT customer_id, points_balance, lifetime_points FROM loyalty_memberships "
                                     "WHERE id = ? AND store_id = ?",
                                     {membershipId, m_bill.storeId});
        if (rows.empty())
            return; // the membership went with its customer: nothing left to move
        const std::int64_t balance = loyaltyInt(rows.front()["points_balance"]);
        const bool earning = type == kEarn || type == kEarnReversal;
        if (type == kRedeem && out > balance)
            throw billRefusal(409, "loyalty_points_exceed_balance");
        if (type == kEarnReversal)
            out = std::min(out, std::max<std::int64_t>(0, balance)); // spent points are not taken back
        // Comes after the cap above: with a balance of 0 an earn reversal shrinks to nothing and
        // leaves no ledger row.
        if (in == 0 && out == 0)
            return;
        const std::int64_t after = balance + in - out;
        const std::int64_t lifetime = loyaltyInt(rows.front()["lifetime_points"]);
        // Uses the capped figure too: reversing 8 points on a balance of 3 takes 3, and a lifetime
        // of 50 falls to 47. Redeeming and its reversal leave the lifetime alone.
        const std::int64_t lifetimeAfter = earning ? std::max<std::int64_t>(0, lifetime + in - out) : lifetime;
        const std::string now = schema::nowTimestamp();
        m_db.query("UPDATE loyalty_memberships SET points_balance = ?, lifetime_points = ?, last_activity_at = ?, "
                   "updated_at = ? WHERE id = ? AND store_id = ?",
                   {after, lifetimeAfter, now, now, membershipId, m_bill.storeId});
        const auto optionalText = [](const std::string &text) { return text.empty() ? Json() : Json(text); };
        m_db.query("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, bill_id, invoice_number, "
                   "related_bill_id, related_invoice_number, txn_type, entry_type, points_in, points_out, amount, "
                   "balance_after, note, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                   {schema::newUuid(), m_bill.storeId, membershipId, rows.front()["customer_id"], m_bill.billId,
                    optionalText(m_bill.invoiceNumber), optionalText(m_bill.refundOfBillId),
                    optionalText(m_bill.refundOfInvoice), std::string(type), entryType(), in, out, moneyJson(amount),
                    after,
                    note(), now});
    }

    std::string entryType() const
    {
        // Tested first, so the edit of a refund is also recorded as "edit"; the note tells the two
        // apart when the refunded invoice is known.
        if (m_request.action == BillAction::Update)
            return "edit";
        return m_request.isRefund ? "refund" : "sale";
    }

    std::string note() const
    {
        if (m_request.isRefund && !m_bill.refundOfInvoice.empty())
            return (m_request.action == BillAction::Update ? "Edited refund of " : "Refund of ") + m_bill.refundOfInvoice;
        return m_request.action == BillAction::Update ? "Bill edited" : std::string();
    }

    // References only: the bill's data must outlive the posting, which postBillLoyalty ensures by
    // running it as a temporary.
    db::Database &m_db;
    const BillRequest &m_request;
    const LoyaltyBill &m_bill;
    // Set by run before its first post, which records it as the amount of earning movements.
    Money m_eligible;
};

} // namespace

std::int64_t pointsRedeemedBy(const BillRequest &request)
{
    std::int64_t points = 0;
    for (const auto &line : request.payments) {
        std::string code = line.methodCode;
        // Makes "Points" and "POINTS" count as well; the unsigned char matters because tolower is
        // undefined for negative values.
        std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (code != "points")
            continue;
        // A line of 20.00 is 2000 cents and gives 20 points; 20.50 leaves a remainder of 50 and is
        // refused.
        if (line.paid.isNegative() || line.paid.cents() % 100 != 0)
            throw billRefusal(400, "loyalty_points_invalid");
        points += line.paid.cents() / 100;
    }
    return points;
}

void postBillLoyalty(db::Database &db, const BillRequest &request, const LoyaltyBill &bill)
{
    LoyaltyPosting(db, request, bill).run();
}

} // namespace orvek::backend::functions
