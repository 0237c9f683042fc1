// Random carts through the order engine, then the real local backend's bill
// creation and receipt: every figure the till shows, the backend stores and the
// receipt prints must be the same to the cent. The expected figures are worked
// out here from the decimals as written, in whole numbers, apart from the
// money library, so that a binary rounding anywhere on the way shows.
#include "checkout_fixture.h"

#include "core/utils/variant_json.h"
#include "money/money_json.h"
#include "sales/screens/billing/models/order_line_figures.h"
#include "sales/services/bill_list_service.h"
#include "sales/services/bills_services.h"
#include "sales/screens/customer_bills_history/services/customer_bills_history_service.h"

#include <QUuid>

#include <random>
#include <sstream>

using namespace orvek;
using namespace orvek::test;

namespace money_agreement_test {

using Int128 = __int128;

// value / divisor, half away from zero; divisor above 0.
std::int64_t halfUp(Int128 value, Int128 divisor)
{
    // The rounding works on the magnitude and puts the sign back at the end, because C++ integer
    // division cuts toward zero. So 18500 / 1000 = 18.5 gives 19, and -18500 gives -19.
    const bool negative = value < 0;
    const Int128 magnitude = negative ? -value : value;
    Int128 quotient = magnitude / divisor;
    // Twice the remainder is compared with the divisor, so the half is tested in whole numbers:
    // for 18500 / 1000 the remainder 500 doubles to 1000, which meets the divisor and rounds up.
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    return static_cast<std::int64_t>(negative ? -quotient : quotient);
}

// Writes whole cents with two decimals, such as 7 as "0.07" and -350 as "-3.50". The sign is
// written apart from the digits, since -50 / 100 is 0 and would lose it. enter() also uses it for
// a percentage in hundredths: 750 becomes "7.50".
std::string centsText(std::int64_t cents)
{
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::ostringstream out;
    out << (cents < 0 ? "-" : "") << magnitude / 100 << '.' << (magnitude % 100 < 10 ? "0" : "") << magnitude % 100;
    return out.str();
}

// One rate in two forms: the till's catalogue gets percent as a double, while the expected figures
// use the same rate as a whole number. The two must agree, as 12.5 and 125000 do, or the till and
// the expectation would tax differently.
struct TaxRate
{
    const char *id;
    double percent;
    std::int64_t tenThousandths;
};

// CartLine::rate is an index into this table, and the hand-written carts further down use it as a
// bare number (3 is 18 %, 5 is 2.75 %). Add new rates at the end; a change of order would silently
// change those carts.
const TaxRate kRates[] = {{"t0", 0, 0},           {"t5", 5, 50000},     {"t12", 12, 120000},
                          {"t18", 18, 180000},    {"t125", 12.5, 125000}, {"t275", 2.75, 27500}};

// The carts in the tests fill this by position: name, price, weighed, thousandths, rate. Moving or
// inserting a field changes what those lists mean.
struct CartLine
{
    std::string name;
    std::int64_t priceCents = 0;
    bool weighed = false;
    std::int64_t thousandths = 0; // kilograms to the gram, or pieces × 1000
    int rate = 0;

    // Price × amount in thousandths of a cent: exact.
    Int128 base() const { return Int128(priceCents) * thousandths; }
    // The line's amount before tax and discount, rounded once. 37 cents for 500 g is 18500
    // thousandths of a cent, so 18.5 and then 19 cents.
    std::int64_t amountCents() const { return halfUp(base(), 1000); }
    // The tax comes from the exact base, not from the rounded amount. The divisor undoes three
    // scales: thousandths of the amount, percent, and ten-thousandths of a percent. Three pieces
    // at 33 cents with 18 %: 99000 × 180000 / 1000000000 = 17.82, so 18 cents.
    std::int64_t taxCents() const { return halfUp(base() * kRates[rate].tenThousandths, Int128(1000) * 100 * 10000); }
};

// The expected side of the comparison. The figures build on each other: subtotal from the exact
// bases, discount from the rounded subtotal, tax from the lines, the total from those three, and
// the cash from the total and the other payments. Rounding at another step can move a result by a
// cent.
struct Cart
{
    std::vector<CartLine> lines;
    bool percentDiscount = false;
    std::int64_t discountFigure = 0; // cents, or hundredths of a percent
    // Card and UPI are the exact amounts paid that way. The change is what the cash handed over
    // exceeds its share by, so it raises cashCents() but not the bill.
    std::int64_t cardCents = 0, upiCents = 0, changeCents = 0;

    // Adds the exact bases and rounds once, so the subtotal can differ from the sum of the rounded
    // lines: two lines of 18500 make 37000, which is 37 cents, although each line alone shows 19.
    std::int64_t subtotal() const
    {
        Int128 bases = 0;
        for (const auto &line : lines)
            bases += line.base();
        return halfUp(bases, 1000);
    }
    // Unlike the subtotal, the tax is rounded line by line and then added, so it equals the sum of
    // the taxes shown on the lines.
    std::int64_t tax() const
    {
        std::int64_t sum = 0;
        for (const auto &line : lines)
            sum += line.taxCents();
        return sum;
    }
    // A percentage is taken of the subtotal already rounded to cents: 7.5 % of 417 cents is 417 ×
    // 750 / 10000 = 31.275, so 31 cents. A fixed discount is used as it stands.
    std::int64_t discount() const
    {
        return percentDiscount ? halfUp(Int128(subtotal()) * discountFigure, 10000) : discountFigure;
    }
    // The floor at zero matters for tiny carts: one gram at one cent has a subtotal of 0, yet
    // randomCart may give it a fixed discount of 1 cent, which would make the total -1.
    std::int64_t grandTotal() const { return std::max<std::int64_t>(0, subtotal() - discount() + tax()); }
    // The cash handed over, not the cash kept: with 406 cents due, 100 on the card and 50 of
    // change, it is 306 + 50 = 356.
    std::int64_t cashCents() const { return grandTotal() - cardCents - upiCents + changeCents; }
};

// Builds a cart whose payments cover its total. The draws share one generator, so adding, removing
// or moving a pick changes the rest of this cart and the carts after it. The number goes into the
// item names, which the tests use to find a line again.
Cart randomCart(std::mt19937_64 &random, int number)
{
    const auto pick = [&](std::int64_t low, std::int64_t high) {
        // The low bound must not be above the high one; the distribution has undefined behaviour
        // otherwise. The standard leaves its algorithm open, so the same seed may give other carts
        // with another standard library.
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    Cart cart;
    const int lines = int(pick(1, 6));
    for (int i = 0; i < lines; ++i) {
        CartLine line;
        // Names are unique within a cart, such as "Item 3-0" and "Item 3-1". The stored lines, the
        // receipt rows and the refund screen's lines are matched by name alone.
        line.name = "Item " + std::to_string(number) + "-" + std::to_string(i);
        line.weighed = pick(0, 2) == 0;
        // Mostly small prices, where a half cent is a large part of the amount.
        line.priceCents = pick(0, 3) == 0 ? pick(1, 500000) : pick(1, 999);
        // Weighed lines run from 1 g to 5 kg in single grams; the others are 1 to 12 whole pieces,
        // kept as multiples of 1000 so that orderLine can divide them back exactly.
        line.thousandths = line.weighed ? pick(1, 5000) : pick(1, 12) * 1000;
        line.rate = int(pick(0, std::size(kRates) - 1));
        cart.lines.push_back(line);
    }
    // One cart in four has no discount, one in four a fixed amount, and the other half a
    // percentage.
    switch (pick(0, 3)) {
    case 0: break;
    case 1:
        // The inner maximum keeps the range valid when the subtotal rounds to 0. The fixed
        // discount otherwise stays within the subtotal.
        cart.discountFigure = pick(1, std::max<std::int64_t>(1, cart.subtotal()));
        break;
    default:
        cart.percentDiscount = true;
        cart.discountFigure = pick(1, 10000); // 0.01 % to 100 %
    }
    // The total must be taken after the discount is set, since the payments are cut from it. With
    // nothing due they stay at zero, and the callers skip such a cart.
    const std::int64_t due = cart.grandTotal();
    if (due > 0) {
        if (pick(0, 1))
            cart.cardCents = pick(1, due);
        // UPI takes at most what the card left. The check comes before the draw, because a card
        // that paid everything would leave the empty range 1 to 0.
        if (pick(0, 2) == 0 && due - cart.cardCents > 0)
            cart.upiCents = pick(1, due - cart.cardCents);
        // Change comes back from a cash line, which pays at least the rest of the bill.
        if (pick(0, 1) && cart.cardCents + cart.upiCents < due)
            cart.changeCents = pick(1, 2000);
    }
    return cart;
}

// The amount at the end of the receipt line that starts with this label.
std::optional<std::string> receiptAmount(const std::string &receipt, const std::string &label)
{
    // Looks for the first line that begins with the label and answers its last word, so "TOTAL
    // 4.06" gives "4.06". No such line gives an empty optional, which compares unequal to the
    // expected text and so fails the check.
    std::istringstream lines(receipt);
    for (std::string line; std::getline(lines, line);) {
        // The label as a whole word: "Cash" is not the receipt's "Cashier:" line.
        if (line.rfind(label, 0) != 0 || (line.size() > label.size() && line[label.size()] != ' '))
            continue;
        // Trailing padding is skipped first; the space before the last word then marks where the
        // amount starts. In a line that is one bare word no space is found, npos + 1 wraps to 0,
        // and the whole word is answered.
        const auto end = line.find_last_not_of(' ');
        const auto start = line.find_last_of(' ', end);
        return line.substr(start + 1, end - start);
    }
    return std::nullopt;
}

class MoneyAgreement : public CheckoutFixture
{
protected:
    // The base fixture runs first because it creates the billing controller. The rates must be in
    // the catalogue before lines are loaded: orderLine gives a product a tax id and leaves its tax
    // at zero, so the till has to work the tax out.
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        QList<TaxsettingsModel> taxes;
        for (const auto &rate : kRates)
            taxes.append(tax(rate.id, rate.percent));
        billing->catalogue()->applyTaxes(taxes);
        // enter() does not open the payment screen, so the methods are loaded here. Without them
        // methodIndex would find nothing and tap would pass on -1.
        awaitTask(billing->checkout()->fetchPaymentMethods());
    }

    static TaxsettingsModel tax(const char *id, double rate)
    {
        TaxsettingsModel model;
        model.id = QString::fromLatin1(id);
        model.rate = rate;
        return model;
    }

    // Turns an expected line into the product a cashier would add. The price goes in as a double,
    // 37 cents as 0.37, so the till's own conversion is part of what is tested.
    static ProductModel orderLine(const CartLine &line)
    {
        ProductModel product = CheckoutFixture::line(line.name.c_str(), double(line.priceCents) / 100.0);
        product.taxId = QString::fromLatin1(kRates[line.rate].id);
        // A weighed line carries its amount in weight, 500 thousandths as 0.5 kg, and keeps the
        // quantity of 1 it was made with. The unit is set on the product and in its metadata,
        // which CheckoutFixture::line has already filled in.
        if (line.weighed) {
            product.unit = ProductUnit::kg;
            product.metadata->unit = ProductUnit::kg;
            product.weight = double(line.thousandths) / 1000.0;
        } else {
            product.quantity = Quantity::whole(line.thousandths / 1000);
        }
        return product;
    }

    // The cart on the till: lines, discount and payment lines as a cashier enters them.
    void enter(const Cart &cart)
    {
        // The tests use one controller for many carts without closing the sale, so payments and
        // discount of the cart before are cleared first. This method has to return void, because
        // ASSERT_TRUE leaves it with a plain return.
        billing->payment()->reset();
        billing->discount()->remove();
        QList<ProductModel> lines;
        for (const auto &line : cart.lines)
            lines.append(orderLine(line));
        billing->loadOrderItems(lines);
        if (cart.discountFigure > 0) {
            // The same text form serves both kinds of discount: 750 is typed as "7.50", read as
            // money or as a percentage according to the flag beside it.
            const std::string figure = centsText(cart.discountFigure);
            ASSERT_TRUE(billing->discount()->applyEntry(cart.percentDiscount, QString::fromStdString(figure))) << figure;
        }
        // Counts payment lines in the order they are tapped. Tapping adds a line, and the amount
        // is then written over at that position, so the index must move once per tap.
        int index = 0;
        const auto pay = [&](const char *method, std::int64_t cents) {
            tap(method);
            billing->payment()->updatePaymentAmount(index++, Money::fromCents(cents));
        };
        for (const auto &[method, cents] : {std::pair{"card", cart.cardCents}, std::pair{"upi", cart.upiCents}}) {
            if (cents == 0)
                continue;
            pay(method, cents);
            // pay() has already moved the index on, so index - 1 is the line just added.
            billing->payment()->updatePaymentLineMetadata(index - 1, "reference", QStringLiteral("TXN"));
        }
        // Cash comes last and may be absent, when card and UPI cover the total exactly. Change is
        // drawn only if they do not, so there is a cash line for it to come from.
        if (cart.cashCents() > 0)
            pay("cash", cart.cashCents());
        billing->checkout()->checkBalance();
    }
};

// Each cart is followed through three places: the till's own figures, the rows the backend stores,
// and the receipt text it answers with. Each is held against the Cart's whole-number arithmetic,
// not against the others, so a failure shows where the cent went.
TEST_F(MoneyAgreement, RandomCartsAgreeAtTheTillInTheStoredBillAndOnTheReceipt)
{
    std::mt19937_64 random(47);
    const BillsServices services(*client);
    int billed = 0;
    // The loop counts bills made, not carts drawn. number also moves on for a skipped cart, so it
    // names the cart in a failure and keeps its item names distinct.
    for (int number = 0; billed < 1500; ++number) {
        const Cart cart = randomCart(random, number);
        if (cart.grandTotal() == 0)
            continue; // nothing to pay: no bill
        SCOPED_TRACE("cart " + std::to_string(number));
        enter(cart);

        // At the till.
        ASSERT_EQ(billing->lines()->items().size(), qsizetype(cart.lines.size()));
        for (size_t i = 0; i < cart.lines.size(); ++i) {
            const auto &line = cart.lines[i];
            const ProductModel &shown = billing->lines()->items()[qsizetype(i)];
            ASSERT_EQ(shown.tax, Money::fromCents(line.taxCents())) << line.name;
            // The line total on screen includes the tax but no share of the bill's discount; the
            // stored line total is checked the same way further down.
            ASSERT_EQ(OrderLineFigures::lineTotal(shown).cents(), line.amountCents() + line.taxCents()) << line.name;
        }
        // The doubles are compared exactly, with no tolerance. The expected one is whole cents
        // divided once by 100, so a sum of doubles that drifted in its last bits would show.
        ASSERT_EQ(billing->amounts()->subtotal().toDouble(), double(cart.subtotal()) / 100.0);
        ASSERT_EQ(billing->amounts()->totalTax().toDouble(), double(cart.tax()) / 100.0);
        ASSERT_EQ(billing->amounts()->discount().toDouble(), double(cart.discount()) / 100.0);
        ASSERT_EQ(billing->amounts()->grandTotal().toDouble(), double(cart.grandTotal()) / 100.0);
        // What the payments exceed the total by must be exactly the change planned for the cart,
        // and 0 if none was.
        ASSERT_EQ(billing->payment()->balance().toDouble(), double(cart.changeCents) / 100.0);
        ASSERT_TRUE(billing->payment()->isPrintEnabled());

        // The bill as the backend creates it, stored and rendered.
        CreateBillArgs args = billing->checkout()->billArgs(true);
        // The request goes straight to the service and the order is not closed, so the cart gets a
        // key of its own here. A request that repeats a key is answered with the bill already
        // stored.
        args.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto answer = awaitTask(services.rendercreateBillRenderAndPrint(args));
        ASSERT_TRUE(answer && answer->result && answer->result->billId) << "the bill was refused";
        ++billed;
        const std::string billId = answer->result->billId->toStdString();
        const Json bill = backend.sql("SELECT subtotal, total_tax, total_discount, grand_total FROM bills WHERE id = ?",
                                      {billId})
                              .front();
        ASSERT_EQ(bill["subtotal"].get<double>(), double(cart.subtotal()) / 100.0);
        ASSERT_EQ(bill["total_tax"].get<double>(), double(cart.tax()) / 100.0);
        ASSERT_EQ(bill["total_discount"].get<double>(), double(cart.discount()) / 100.0);
        ASSERT_EQ(bill["grand_total"].get<double>(), double(cart.grandTotal()) / 100.0);
        const Json items = backend.sql("SELECT product_name, tax, total FROM bill_line_items WHERE bill_id = ?", {billId});
        ASSERT_EQ(items.size(), cart.lines.size());
        for (const auto &item : items) {
            // The query sets no order, so a stored row is matched to its cart line by name and not
            // by position.
            const auto line = std::find_if(cart.lines.begin(), cart.lines.end(),
                                           [&](const CartLine &l) { return l.name == item["product_name"]; });
            ASSERT_NE(line, cart.lines.end());
            ASSERT_EQ(item["tax"].get<double>(), double(line->taxCents()) / 100.0) << line->name;
            ASSERT_EQ(item["total"].get<double>(), double(line->amountCents() + line->taxCents()) / 100.0) << line->name;
        }
        const Json paid = backend.sql("SELECT COALESCE(SUM(amount), 0) AS paid FROM payments WHERE bill_id = ?", {billId});
        // The stored payments add up to the bill, not to the cash handed over: 356 in cash with 50
        // of change counts as 306. The sum comes back as a double and is brought to whole cents
        // before comparing.
        ASSERT_EQ(Money::ofDouble(paid.front()["paid"].get<double>()).cents(), cart.grandTotal());

        // The receipt.
        ASSERT_TRUE(answer->preview);
        const std::string receipt = answer->preview->toStdString();
        for (const auto &line : cart.lines) {
            // The space after the name makes it a whole word. The last word of that row is the
            // line's amount before tax, unlike the stored total, which includes it.
            const std::string row = line.name + " ";
            const auto at = receipt.find(row);
            ASSERT_NE(at, std::string::npos) << line.name;
            const std::string printed = receipt.substr(at, receipt.find('\n', at) - at);
            const std::string amount = printed.substr(printed.find_last_of(' ') + 1);
            ASSERT_EQ(amount, centsText(line.amountCents())) << printed;
        }
        ASSERT_EQ(receiptAmount(receipt, "Subtotal"), centsText(cart.subtotal())) << receipt;
        ASSERT_EQ(receiptAmount(receipt, "Tax"), centsText(cart.tax())) << receipt;
        // The receipt shows the discount as a negative amount. Without a discount nothing is
        // claimed about such a line.
        if (cart.discount() > 0)
            ASSERT_EQ(receiptAmount(receipt, "Discount"), centsText(-cart.discount())) << receipt;
        ASSERT_EQ(receiptAmount(receipt, "TOTAL"), centsText(cart.grandTotal())) << receipt;
        // Each method's line pays its share; the cash line what is left of it after the change.
        for (const auto &[method, cents] : {std::pair{"Card", cart.cardCents}, std::pair{"UPI", cart.upiCents},
                                            std::pair{"Cash", cart.cashCents() - cart.changeCents}})
            if (cents > 0)
                ASSERT_EQ(receiptAmount(receipt, method), centsText(cents)) << receipt;
        if (cart.changeCents > 0)
            ASSERT_EQ(receiptAmount(receipt, "Change"), centsText(cart.changeCents)) << receipt;
    }
}

// A bill given back in parts, each picked on a refund screen opened as the
// bill's page opens it (the bill, its lines and what its refunds gave back).
class RefundInParts : public MoneyAgreement
{
protected:
    // Cents of a stored bill, a stored refund or a refund on screen. The values are filled by
    // position, so the order subtotal, tax, discount, total must match the lists in stored() and
    // refund().
    struct Figures
    {
        std::int64_t subtotal = 0, tax = 0, discount = 0, total = 0;

        Figures &operator+=(const Figures &part)
        {
            subtotal += part.subtotal;
            tax += part.tax;
            discount += part.discount;
            total += part.total;
            return *this;
        }
    };

    // Rings the cart up and answers the bill's id, or an empty text if the sale was refused. It
    // uses EXPECT because ASSERT cannot be used in a method that returns a value; the callers
    // check for the empty id.
    std::string sell(const Cart &cart)
    {
        enter(cart);
        CreateBillArgs args = billing->checkout()->billArgs(true);
        args.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto answer = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(args));
        EXPECT_TRUE(answer && answer->result && answer->result->billId) << "the sale was refused";
        return answer && answer->result && answer->result->billId ? answer->result->billId->toStdString() : "";
    }

    // Reads a sale or a refund alike, since a refund is also a row in bills. Its figures are
    // stored as positive amounts, as the comparisons in refund() require. The id must exist,
    // because front() needs a row.
    Figures stored(const std::string &billId)
    {
        const Json row = backend.sql("SELECT subtotal, total_tax, total_discount, grand_total FROM bills WHERE id = ?",
                                     {billId}).front();
        const auto cents = [&](const char *key) { return Money::ofDouble(row[key].get<double>()).cents(); };
        return {cents("subtotal"), cents("total_tax"), cents("total_discount"), cents("grand_total")};
    }

    // Refunds these amounts (line name, amount as typed) of the bill; answers
    // the refund's figures as the screen showed them, after checking that the
    // stored refund and its receipt say the same.
    std::optional<Figures> refund(const std::string &billId, const std::vector<std::pair<std::string, std::string>> &amounts)
    {
        const QString id = QString::fromStdString(billId);
        const BillListService lines(*client);
        const auto sold = awaitTask(lines.getBillListByBillId(id));
        // Read anew for each refund, so the second part of a bill sees what the first gave back.
        const auto refunded = awaitTask(lines.getRefundedLines(id));
        const Json bill = awaitTask(client->from("bills").select().eq("id", id).execute());
        if (!sold || !refunded || bill.size() != 1) {
            ADD_FAILURE() << "the bill was not read";
            return std::nullopt;
        }
        QVariantList soldLines, refundedLines;
        for (const auto &line : *sold)
            soldLines.append(jsonToVariant(line.toJson()));
        for (const auto &line : *refunded)
            refundedLines.append(jsonToVariant(line.toJson()));

        // A fresh controller for each refund, apart from the till's own. It knows about earlier
        // parts solely through the refunded lines passed in, so nothing can be carried over in
        // memory from one part to the next.
        BillingController::Options options;
        options.allows = [](const QString &) { return true; };
        options.player = std::make_unique<ScriptedSoundPlayer>();
        BillingController screen(std::move(options));
        awaitTask(screen.arguments()->applyRouteArguments(
            1, true,
            QVariantMap{{"bill", jsonToVariant(BillsModel::fromJson(bill[0]).toJson())},
                        {"billItem", soldLines},
                        {"refundedItem", refundedLines},
                        {"isRefund", true}}));
        awaitTask(screen.checkout()->fetchPaymentMethods());
        for (const auto &[name, amount] : amounts) {
            const auto line = std::find_if(screen.lines()->items().begin(), screen.lines()->items().end(), [&](const ProductModel &l) {
                return l.name.value_or(QString()).toStdString() == name;
            });
            if (line == screen.lines()->items().end()) {
                ADD_FAILURE() << name << " is not on the bill";
                return std::nullopt;
            }
            // The line is picked first and its amount then set by line id, in the form a cashier
            // types: pieces as "1", kilograms as "0.25".
            screen.refund()->toggle(*line);
            screen.refund()->setAmount(line->lineIdText(), QString::fromStdString(amount));
        }
        const OrderRefund &refund = *screen.refund();
        const Figures shown{refund.refundSubtotal().cents(), refund.refundTax().cents(), refund.refundDiscount().cents(),
                            refund.refundTotal().cents()};
        // Checked on each part and not just on the sum, so that rounding errors in two parts
        // cannot cancel out unseen.
        EXPECT_EQ(shown.total, shown.subtotal + shown.tax - shown.discount);
        // The fixture's tap() acts on the till's controller, so the cash method is looked up here
        // on the refund screen's own list. It is the single payment line, hence position 0 below.
        const auto methods = screen.payment()->paymentMethods();
        for (int i = 0; i < methods.size(); ++i)
            if (methods[i].code == QStringLiteral("cash"))
                screen.payment()->tapPaymentMethod(i);
        screen.payment()->updatePaymentAmount(0, refund.refundTotal());
        screen.checkout()->checkBalance();
        CreateBillArgs args = screen.checkout()->billArgs(true);
        args.idempotencyKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const auto answer = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(args));
        if (!answer || !answer->result || !answer->result->billId) {
            ADD_FAILURE() << "the refund was refused";
            return std::nullopt;
        }
        const Figures kept = stored(answer->result->billId->toStdString());
        EXPECT_EQ(kept.subtotal, shown.subtotal);
        EXPECT_EQ(kept.tax, shown.tax);
        EXPECT_EQ(kept.discount, shown.discount);
        EXPECT_EQ(kept.total, shown.total);
        // A missing preview becomes an empty text, in which no label is found, so the two checks
        // below fail instead of reading an empty optional.
        const std::string receipt = answer->preview ? answer->preview->toStdString() : std::string();
        EXPECT_EQ(receiptAmount(receipt, "Subtotal"), centsText(shown.subtotal)) << receipt;
        EXPECT_EQ(receiptAmount(receipt, "TOTAL"), centsText(shown.total)) << receipt;
        return shown;
    }
};

// Splitting a bill forces choices about odd cents. Three toffees at 33 come to 99, plus 18 tax
// less 10 discount makes 107, which three equal refunds cannot give back; the parts have to differ
// and still end at exactly 107.
TEST_F(RefundInParts, ThePartsOfABillAddUpToItsTotalAndNoneIsRefused)
{
    using Amounts = std::vector<std::pair<std::string, std::string>>;
    struct Case
    {
        const char *name;
        Cart cart;
        std::vector<Amounts> refunds;
    };
    // The payment fields stay at zero, so enter() pays the whole bill in cash.
    const auto cart = [](std::vector<CartLine> lines, bool percent, std::int64_t discount) {
        Cart made;
        made.lines = std::move(lines);
        made.percentDiscount = percent;
        made.discountFigure = discount;
        return made;
    };
    // The expected totals are not listed; they follow from Cart. With the whole subtotal off, the
    // five lines come to 1718 less 1718 plus 203 of tax, so that bill is worth its tax alone, and
    // its parts must still add up to 203.
    const Case cases[] = {
        {"three pieces at 0.33 with 18 % tax, 0.10 off, one at a time",
         cart({{"Toffee", 33, false, 3000, 3}}, false, 10),
         {{{"Toffee", "1"}}, {{"Toffee", "1"}}, {{"Toffee", "1"}}}},
        {"half a kilo at 0.37 and two teas, 7.5 % off, in three parts",
         cart({{"Loose rice", 37, true, 500, 0}, {"Tea", 199, false, 2000, 1}}, true, 750),
         {{{"Loose rice", "0.25"}}, {{"Tea", "1"}}, {{"Loose rice", "0.25"}, {"Tea", "1"}}}},
        {"the whole bill at once", cart({{"Soap", 4599, false, 2000, 2}, {"Dal", 12999, true, 1237, 4}}, false, 777),
         {{{"Soap", "2"}, {"Dal", "1.237"}}}},
        {"a weighed line in three weights, 2.75 % tax, 12.5 % off",
         cart({{"Cashews", 399, true, 1237, 5}, {"Salt", 20, false, 1000, 0}}, true, 1250),
         {{{"Cashews", "0.5"}}, {{"Cashews", "0.5"}, {"Salt", "1"}}, {{"Cashews", "0.237"}}}},
        {"five lines, each on its own, the whole subtotal off",
         cart({{"A", 101, false, 1000, 1}, {"B", 203, false, 3000, 2}, {"C", 7, true, 333, 3}, {"D", 999, false, 1000, 4},
               {"E", 1, false, 7000, 5}},
              true, 10000),
         {{{"A", "1"}}, {{"B", "3"}}, {{"C", "0.333"}}, {{"D", "1"}}, {{"E", "7"}}}},
        {"one of two pieces, then the other, no discount", cart({{"Pen", 1005, false, 2000, 4}}, false, 0),
         {{{"Pen", "1"}}, {{"Pen", "1"}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string billId = sell(c.cart);
        ASSERT_FALSE(billId.empty());
        const Figures bill = stored(billId);
        // Ties the stored bill to the whole-number arithmetic first. Otherwise the refunds could
        // add up neatly to a total that was itself wrong.
        ASSERT_EQ(bill.total, c.cart.grandTotal());
        Figures sum;
        for (const auto &amounts : c.refunds) {
            const auto part = refund(billId, amounts);
            ASSERT_TRUE(part);
            sum += *part;
        }
        EXPECT_EQ(sum.total, bill.total);
        EXPECT_EQ(sum.subtotal, bill.subtotal);
        EXPECT_EQ(sum.tax, bill.tax);
        // The discount given back is capped at what the goods and their tax came to, as the total
        // does not go below zero. For these carts the cap is not reached: the largest case has
        // 1718 against 1921.
        EXPECT_EQ(sum.discount, std::min(bill.discount, bill.subtotal + bill.tax));
    }
}

// A sale rung up by a till that gives a line its own discount: a cake at 100
// with 50 off it and bread at 10, paid 60. The screen refunds the cake for what
// it was sold for, its discount with it, and then the bread: together they give
// back what was paid, and the backend refuses neither.
TEST_F(RefundInParts, ALinesOwnDiscountGoesBackWithItsLine)
{
    // Builds the line as the request carries it, with its own discount beside the price. The order
    // screen in these tests sets a discount for the whole bill, so this sale is written by hand.
    const auto line = [](const char *name, double price, double discount) {
        return Json{{"product_id", nullptr}, {"quantity", 1}, {"unit_price", price}, {"tax", 0.0},
                    {"discount", discount}, {"product_name", name}, {"cost", price},
                    {"metadata", {{"unit", "qty"}, {"tax_id", ""}, {"portion_type_id", ""}, {"price_list_id", ""}}}};
    };
    CreateBillArgs sale;
    // 110.00 less 50.00 makes 60.00 with no tax. The bill's discount is the sum of the discounts
    // on its lines.
    sale.subtotal = Money::fromCents(11000);
    sale.totalDiscount = Money::fromCents(5000);
    sale.grandTotal = Money::fromCents(6000);
    sale.items = Json::array({line("Cake", 100.0, 50.0), line("Bread", 10.0, 0.0)});
    sale.payments = {{"total_paid_amount", 60.0},
                     {"round_off_amount", 0},
                     {"lines", Json::array({{{"line_no", 1}, {"method_code", "cash"}, {"method_name", "Cash"},
                                             {"paid_amount", 60.0}, {"details", Json::object()}}})}};
    const auto sold = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(sale));
    ASSERT_TRUE(sold && sold->result && sold->result->billId);
    const std::string billId = sold->result->billId->toStdString();

    // Spread over the bill by value, the 50.00 would put about 45.45 on the cake and 4.55 on the
    // bread, and the cake would give back 54.55. Kept with its line, it gives back 50.00 and the
    // bread its full 10.00.
    const auto cake = refund(billId, {{"Cake", "1"}});
    ASSERT_TRUE(cake);
    EXPECT_EQ(cake->subtotal, 10000);
    EXPECT_EQ(cake->discount, 5000);
    EXPECT_EQ(cake->total, 5000);
    const auto bread = refund(billId, {{"Bread", "1"}});
    ASSERT_TRUE(bread);
    EXPECT_EQ(bread->total, 1000);
    EXPECT_EQ(cake->total + bread->total, 6000);
}

// Random carts, some given back in random parts: the cash summary, the X report
// and every report that sums sales agree with the bills and refunds to the cent.
TEST_F(RefundInParts, RandomRefundsAgreeInTheCashSummaryAndEveryReport)
{
    std::mt19937_64 random(4747);
    const auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    // Sales and refunds are kept apart, while taxes and discounts are reduced by what the refunds
    // gave back, which is how the cash summary is expected to state them.
    std::int64_t sales = 0, refunds = 0, taxes = 0, discounts = 0;
    int billed = 0;
    for (int number = 0; billed < 40; ++number) {
        const Cart cart = randomCart(random, 10000 + number);
        if (cart.grandTotal() == 0)
            continue;
        SCOPED_TRACE("cart " + std::to_string(number));
        const std::string billId = sell(cart);
        ASSERT_FALSE(billId.empty());
        ++billed;
        const Figures bill = stored(billId);
        sales += bill.total;
        taxes += bill.tax;
        discounts += bill.discount;
        if (pick(0, 3) == 0)
            continue; // kept
        // Each line split into up to three parts, one per refund; half the bills keep some of it.
        const int parts = int(pick(1, 3));
        const bool whole = pick(0, 1) == 1;
        auto refundsOf = std::vector<std::vector<std::pair<std::string, std::string>>>(size_t(parts));
        for (const auto &line : cart.lines) {
            // The smallest step that can be refunded, in thousandths: a gram for weighed goods, a
            // whole piece otherwise. Drawing in steps and multiplying back avoids parts of a
            // piece.
            const std::int64_t unit = line.weighed ? 1 : 1000;
            // For a bill that is not refunded whole, a random amount of the line is given back,
            // which may be none or all of it.
            std::int64_t left = whole ? line.thousandths : pick(0, line.thousandths / unit) * unit;
            for (int part = 0; part < parts && left > 0; ++part) {
                // The last part takes whatever remains, so the parts add up exactly to the amount
                // chosen. An earlier part may draw 0, and then the line is left out of that
                // refund.
                const std::int64_t taken = part + 1 == parts ? left : pick(0, left / unit) * unit;
                left -= taken;
                // Adding 1000 and dropping the first digit keeps the leading zeros of the grams:
                // 1037 becomes "037", so 37 g is typed as "0.037" and not "0.37".
                if (taken > 0)
                    refundsOf[size_t(part)].push_back(
                        {line.name, line.weighed ? std::to_string(taken / 1000) + "." + std::to_string(1000 + taken % 1000).substr(1)
                                                 : std::to_string(taken / 1000)});
            }
        }
        Figures given;
        for (const auto &amounts : refundsOf) {
            // A part in which no line got an amount is not sent as a refund.
            if (amounts.empty())
                continue;
            const auto part = refund(billId, amounts);
            ASSERT_TRUE(part);
            given += *part;
        }
        // A bill returned whole must give back its total and tax to the cent, however it was
        // split. For one returned in part, the check after this one just sets the upper limit.
        if (whole) {
            ASSERT_EQ(given.total, bill.total);
            ASSERT_EQ(given.tax, bill.tax);
        }
        ASSERT_LE(given.total, bill.total);
        refunds += given.total;
        taxes -= given.tax;
        discounts -= given.discount;
    }
    const std::int64_t net = sales - refunds;
    // A value that cannot be read as money is reported as a failure and counted as 0, so the
    // remaining figures are still compared.
    const auto cents = [](const Json &value) {
        const auto read = moneyFromJson(value);
        EXPECT_TRUE(read) << value.dump();
        return read ? read->cents() : 0;
    };

    const Json summary = awaitTask(client->rpc("rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}));
    const Json totals = summary["totals"];
    EXPECT_EQ(cents(totals["sales"]["amount"]), sales) << totals.dump();
    EXPECT_EQ(cents(totals["refunds"]["amount"]), refunds) << totals.dump();
    EXPECT_EQ(cents(totals["net"]["amount"]), net) << totals.dump();
    EXPECT_EQ(cents(totals["taxes"]["amount"]), taxes) << totals.dump();
    EXPECT_EQ(cents(totals["discounts"]["amount"]), discounts) << totals.dump();
    // The X report is asked for the same sequence the summary answered with, so both cover the
    // same sales. The identifiers travel as JSON text inside the request, hence the dump().
    const Json x = awaitTask(client->rpc(
        "api_get_print_payload", Json{{"p_store_id", member.storeId}, {"p_kind", "xreport"},
                                      {"p_identifiers", Json{{"sequence_id", summary["sequence_id"]}}.dump()}}));
    const Json printed = x["data"]["totals"];
    // The printed figures are texts, so their form is compared as well as their value: two
    // decimals, and a minus sign in front if the amount is below zero.
    EXPECT_EQ(printed["net_amount"], centsText(net)) << printed.dump();
    EXPECT_EQ(printed["refunds_amount"], centsText(refunds)) << printed.dump();
    EXPECT_EQ(printed["discounts_amount"], centsText(discounts)) << printed.dump();

    // These reports cut the same sales by day, hour, product, category, payment and entry. However
    // the rows are divided, their sum must be the net amount, so discounts and refunds have to be
    // shared out without losing a cent.
    for (const char *key : {"daily_sales_summary", "hourly_sales", "sales_by_product", "sales_by_category",
                            "sales_by_payment", "sales_log"}) {
        SCOPED_TRACE(key);
        const Json rows = awaitTask(client->rpc("report_aggregate_generic",
                                                Json{{"p_store_id", member.storeId}, {"p_template_key", key},
                                                     {"p_date_from", nullptr}, {"p_date_to", nullptr},
                                                     {"p_filter", Json::object()}}));
        std::int64_t total = 0;
        for (const auto &row : rows)
            total += cents(row["total"]);
        EXPECT_EQ(total, net) << rows.dump();
    }
}

// A discounted bill of a customer: the customer's history shows its discount
// once, and its subtotal, tax and discount make its total.
TEST_F(RefundInParts, ACustomersHistoryShowsTheBillAsStored)
{
    // The insert is followed by select() so that the new row comes back with the id the backend
    // gave it, which the order and the history query both need.
    const Json customer = awaitTask(client->from("customers")
                                        .insert(Json::array({{{"store_id", member.storeId}, {"name", "Asha"},
                                                              {"phone", "+919800000001"}}}))
                                        .select()
                                        .execute());
    ASSERT_EQ(customer.size(), 1u);
    const QString customerId = QString::fromStdString(customer[0]["id"].get<std::string>());
    CustomerModel model;
    model.id = customerId;
    model.name = QStringLiteral("Asha");
    // The steps of enter() are written out here so that the customer can be attached between
    // clearing the payments and loading the lines.
    billing->payment()->reset();
    billing->customer()->attach(model);
    Cart cart;
    cart.lines = {{"Loose rice", 37, true, 500, 1}, {"Tea", 199, false, 2000, 4}};
    // In cents, as percentDiscount is false, and it must match the "0.77" typed below. The cart
    // comes to 417 + 51 - 77 = 391.
    cart.discountFigure = 77;
    QList<ProductModel> lines;
    for (const auto &line : cart.lines)
        lines.append(orderLine(line));
    billing->loadOrderItems(lines);
    ASSERT_TRUE(billing->discount()->applyEntry(false, QStringLiteral("0.77")));
    tap("cash");
    billing->payment()->updatePaymentAmount(0, Money::fromCents(cart.grandTotal()));
    billing->checkout()->checkBalance();
    CreateBillArgs args = billing->checkout()->billArgs(true);
    // The history is looked up by this id, so a bill sent without it would make the checks below
    // fail for another reason.
    ASSERT_TRUE(args.customerId && *args.customerId == customerId);
    const auto answer = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(args));
    ASSERT_TRUE(answer && answer->result && answer->result->billId);
    const Figures bill = stored(answer->result->billId->toStdString());
    ASSERT_EQ(bill.total, cart.grandTotal());

    const auto history = awaitTask(CustomerBillsHistoryService(*client).fetchCustomerBillHistory(customerId, 0));
    ASSERT_TRUE(history && history->size() == 1);
    const CustomerBillHistoryModel &row = history->front();
    EXPECT_EQ(row.amountText().toStdString(), centsText(bill.total));
    EXPECT_EQ(row.subtotalText().toStdString(), centsText(bill.subtotal));
    EXPECT_EQ(row.taxText().toStdString(), centsText(bill.tax));
    EXPECT_EQ(row.discountText().toStdString(), centsText(-bill.discount));
    const auto shown = [](const QString &text) { return Money::parse(text.toStdString())->cents(); };
    // The discount text already carries its minus sign, so the three are simply added: 4.17 + 0.51
    // - 0.77 = 3.91.
    EXPECT_EQ(shown(row.subtotalText()) + shown(row.taxText()) + shown(row.discountText()), shown(row.amountText()));
}

// The sale that started it: half a kilogram at 0.37 is 0.185, which is 0.19
// wherever it is shown.
TEST_F(MoneyAgreement, HalfAKiloAtThirtySevenIsNineteenEverywhere)
{
    Cart cart;
    // 37 × 500 is 18500 thousandths of a cent, exactly on the half. 0.185 has no exact binary
    // form, so a figure rounded from a double may come out as 0.18. The line is untaxed, which
    // makes subtotal, total and line amount the same.
    cart.lines.push_back({"Loose rice", 37, true, 500, 0});
    enter(cart);
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 0.19);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 0.19);
    EXPECT_EQ(OrderLineFigures::cells(billing->lines()->items()[0]).last(), "0.19");
    CreateBillArgs args = billing->checkout()->billArgs(true);
    const auto answer = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(args));
    ASSERT_TRUE(answer && answer->preview);
    const std::string receipt = answer->preview->toStdString();
    EXPECT_EQ(receiptAmount(receipt, "Subtotal"), "0.19") << receipt;
    EXPECT_EQ(receiptAmount(receipt, "TOTAL"), "0.19") << receipt;
    // The weight must be on the receipt as well, as the amount can't be understood without it.
    EXPECT_NE(receipt.find("0.5"), std::string::npos) << receipt;
}

} // namespace money_agreement_test
