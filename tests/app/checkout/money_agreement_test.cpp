// Random carts through the order engine, then the real local backend's bill
// creation and receipt: every figure the till shows, the backend stores and the
// receipt prints must be the same to the cent. The expected figures are worked
// out here from the decimals as written, in whole numbers, apart from the
// money library, so that a binary rounding anywhere on the way shows.
#include "checkout_fixture.h"

#include "modules/billing/models/order_line_figures.h"
#include "modules/bills/services/bills_services.h"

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
    // The remainder decides the rounding on the magnitude, and the sign goes back on at the end,
    // so -18.5 gives -19 just as 18.5 gives 19. For 18500 / 1000 the quotient is 18 and the
    // remainder 500; twice that reaches the divisor, so the result is 19.
    const bool negative = value < 0;
    const Int128 magnitude = negative ? -value : value;
    Int128 quotient = magnitude / divisor;
    if ((magnitude % divisor) * 2 >= divisor)
        ++quotient;
    return static_cast<std::int64_t>(negative ? -quotient : quotient);
}

std::string centsText(std::int64_t cents)
{
    // The sign is written apart from the digits because -5 / 100 is 0 in whole numbers and would
    // lose it: -5 becomes "-0.05". The same text serves for hundredths of a percent, where 1250
    // reads "12.50".
    const std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::ostringstream out;
    out << (cents < 0 ? "-" : "") << magnitude / 100 << '.' << (magnitude % 100 < 10 ? "0" : "") << magnitude % 100;
    return out.str();
}

// One rate in two forms: percent is handed to the till, tenThousandths feeds the expected figures.
// They must agree, as 2.75 and 27500 do.
struct TaxRate
{
    const char *id;
    double percent;
    std::int64_t tenThousandths;
};

const TaxRate kRates[] = {{"t0", 0, 0},           {"t5", 5, 50000},     {"t12", 12, 120000},
                          {"t18", 18, 180000},    {"t125", 12.5, 125000}, {"t275", 2.75, 27500}};

struct CartLine
{
    // Must be unique within a cart, since stored items and receipt rows are found by it.
    std::string name;
    std::int64_t priceCents = 0;
    bool weighed = false;
    std::int64_t thousandths = 0; // kilograms to the gram, or pieces × 1000
    int rate = 0;

    // Price × amount in thousandths of a cent: exact.
    Int128 base() const { return Int128(priceCents) * thousandths; }
    std::int64_t amountCents() const { return halfUp(base(), 1000); }
    // Worked from the exact base, not from the rounded amount. The divisor undoes the thousandths,
    // the percent and its ten-thousandths: 37 cents × 500 at 18 % is 18500 × 180000 / 1000000000 =
    // 3.33, so 3 cents.
    std::int64_t taxCents() const { return halfUp(base() * kRates[rate].tenThousandths, Int128(1000) * 100 * 10000); }
};

struct Cart
{
    std::vector<CartLine> lines;
    bool percentDiscount = false;
    std::int64_t discountFigure = 0; // cents, or hundredths of a percent
    std::int64_t cardCents = 0, upiCents = 0, changeCents = 0;

    // Adds the exact bases and rounds once. Two lines of 18.5 cents make 37 here, while their
    // rounded amounts would add up to 38.
    std::int64_t subtotal() const
    {
        Int128 bases = 0;
        for (const auto &line : lines)
            bases += line.base();
        return halfUp(bases, 1000);
    }
    // Unlike the subtotal, tax is rounded on each line and the whole cents are added, so it equals
    // the sum of the line taxes shown.
    std::int64_t tax() const
    {
        std::int64_t sum = 0;
        for (const auto &line : lines)
            sum += line.taxCents();
        return sum;
    }
    std::int64_t discount() const
    {
        // 12.5 % is held as 1250, so a subtotal of 200 cents gives 200 × 1250 / 10000 = 25.
        return percentDiscount ? halfUp(Int128(subtotal()) * discountFigure, 10000) : discountFigure;
    }
    // Tax is added in full after the discount, which does not lower it. The floor matters when a
    // subtotal rounds to 0 and a fixed discount of 1 cent is still drawn.
    std::int64_t grandTotal() const { return std::max<std::int64_t>(0, subtotal() - discount() + tax()); }
    // The cash handed over, change included: with 1000 due, 600 on card and 50 back, it is 450.
    std::int64_t cashCents() const { return grandTotal() - cardCents - upiCents + changeCents; }
};

// Lines come first, then the discount, then the payments, because each draw is bounded by figures
// worked out from the ones before it.
Cart randomCart(std::mt19937_64 &random, int number)
{
    const auto pick = [&](std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    Cart cart;
    const int lines = int(pick(1, 6));
    for (int i = 0; i < lines; ++i) {
        CartLine line;
        // With at most six lines the index is one digit, so no name in a cart is the beginning of
        // another.
        line.name = "Item " + std::to_string(number) + "-" + std::to_string(i);
        line.weighed = pick(0, 2) == 0;
        // Mostly small prices, where a half cent is a large part of the amount.
        line.priceCents = pick(0, 3) == 0 ? pick(1, 500000) : pick(1, 999);
        // Weighed goods run from 1 gram to 5 kilograms; pieces stay multiples of 1000, which
        // orderLine() relies on when it divides back.
        line.thousandths = line.weighed ? pick(1, 5000) : pick(1, 12) * 1000;
        line.rate = int(pick(0, std::size(kRates) - 1));
        cart.lines.push_back(line);
    }
    switch (pick(0, 3)) {
    case 0: break;
    case 1:
        // A tiny line can round to a subtotal of 0; the inner max keeps the upper bound at 1, as
        // the distribution needs low <= high.
        cart.discountFigure = pick(1, std::max<std::int64_t>(1, cart.subtotal()));
        break;
    default:
        cart.percentDiscount = true;
        cart.discountFigure = pick(1, 10000); // 0.01 % to 100 %
    }
    const std::int64_t due = cart.grandTotal();
    if (due > 0) {
        if (pick(0, 1))
            cart.cardCents = pick(1, due);
        // UPI is drawn from what the card left, so the two together cannot exceed the bill.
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
    std::istringstream lines(receipt);
    for (std::string line; std::getline(lines, line);) {
        // The label has to open the line and the first such line wins. Case counts, so "TOTAL"
        // does not match "Subtotal".
        if (line.rfind(label, 0) != 0)
            continue;
        const auto end = line.find_last_not_of(' ');
        // Takes the last word, leaving out padding after it. If the line is one word, no space is
        // found, start + 1 wraps to 0 and the whole word is returned.
        const auto start = line.find_last_of(' ', end);
        return line.substr(start + 1, end - start);
    }
    return std::nullopt;
}

class MoneyAgreement : public CheckoutFixture
{
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        QList<TaxsettingsModel> taxes;
        for (const auto &rate : kRates)
            taxes.append(tax(rate.id, rate.percent));
        // The rates go in before any cart is entered, because order lines name theirs by taxId.
        billing->applyTaxes(taxes);
        awaitTask(billing->fetchPaymentMethods());
    }

    static TaxsettingsModel tax(const char *id, double rate)
    {
        TaxsettingsModel model;
        model.id = QString::fromLatin1(id);
        model.rate = rate;
        return model;
    }

    static ProductModel orderLine(const CartLine &line)
    {
        // The price crosses as a double, as 0.37 for 37 cents. The qualified call is needed since
        // the parameter hides the inherited line().
        ProductModel product = CheckoutFixture::line(line.name.c_str(), double(line.priceCents) / 100.0);
        product.taxId = QString::fromLatin1(kRates[line.rate].id);
        if (line.weighed) {
            // A weighed line carries its amount in weight, 500 thousandths becoming 0.5, and has
            // its unit set on both the product and its metadata.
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
        // The same billing object takes cart after cart, so the last order and its discount are
        // cleared first.
        billing->reset();
        billing->removeDiscount();
        QList<ProductModel> lines;
        for (const auto &line : cart.lines)
            lines.append(orderLine(line));
        billing->loadOrderItems(lines);
        if (cart.discountFigure > 0) {
            const std::string figure = centsText(cart.discountFigure);
            ASSERT_TRUE(billing->applyDiscountEntry(cart.percentDiscount, QString::fromStdString(figure))) << figure;
        }
        int index = 0;
        // The tap comes before the amount, which is addressed by the line's index. The index then
        // moves on, so index - 1 is the line just paid.
        const auto pay = [&](const char *method, std::int64_t cents) {
            tap(method);
            billing->updatePaymentAmount(index++, double(cents) / 100.0);
        };
        for (const auto &[method, cents] : {std::pair{"card", cart.cardCents}, std::pair{"upi", cart.upiCents}}) {
            if (cents == 0)
                continue;
            pay(method, cents);
            billing->updatePaymentLineMetadata(index - 1, "reference", QStringLiteral("TXN"));
        }
        // Cash goes last and covers the rest of the bill plus the change expected back.
        if (cart.cashCents() > 0)
            pay("cash", cart.cashCents());
        billing->checkBalance();
    }
};

TEST_F(MoneyAgreement, RandomCartsAgreeAtTheTillInTheStoredBillAndOnTheReceipt)
{
    // A fixed seed repeats the same series of carts, so the cart number in a failure's trace leads
    // back to the same cart.
    std::mt19937_64 random(47);
    const BillsServices services(*client);
    int billed = 0;
    // Skipped carts advance number but not billed, so the loop ends after 1500 bills, however many
    // carts had nothing to pay.
    for (int number = 0; billed < 1500; ++number) {
        const Cart cart = randomCart(random, number);
        if (cart.grandTotal() == 0)
            continue; // nothing to pay: no bill
        SCOPED_TRACE("cart " + std::to_string(number));
        enter(cart);

        // At the till.
        ASSERT_EQ(billing->orderItems().size(), qsizetype(cart.lines.size()));
        for (size_t i = 0; i < cart.lines.size(); ++i) {
            const auto &line = cart.lines[i];
            const ProductModel &shown = billing->orderItems()[qsizetype(i)];
            // Doubles are compared exactly on purpose: the expected side is whole cents / 100.0,
            // so any leftover of binary arithmetic in the shown figure fails.
            ASSERT_EQ(shown.tax, double(line.taxCents()) / 100.0) << line.name;
            ASSERT_EQ(OrderLineFigures::lineTotal(shown).cents(), line.amountCents() + line.taxCents()) << line.name;
        }
        ASSERT_EQ(billing->subtotal(), double(cart.subtotal()) / 100.0);
        ASSERT_EQ(billing->totalTax(), double(cart.tax()) / 100.0);
        ASSERT_EQ(billing->discount(), double(cart.discount()) / 100.0);
        ASSERT_EQ(billing->grandTotal(), double(cart.grandTotal()) / 100.0);
        // Once everything is paid, the balance is the change due, or 0 if the payments match the
        // bill.
        ASSERT_EQ(billing->balance(), double(cart.changeCents) / 100.0);
        ASSERT_TRUE(billing->isPrintEnabled());

        // The bill as the backend creates it, stored and rendered.
        CreateBillArgs args = billing->billArgs(true);
        // A fresh key per cart keeps one bill's request from passing for a repeat of another's.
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
            // The query sets no order, so items are matched by name rather than by position.
            const auto line = std::find_if(cart.lines.begin(), cart.lines.end(),
                                           [&](const CartLine &l) { return l.name == item["product_name"]; });
            ASSERT_NE(line, cart.lines.end());
            ASSERT_EQ(item["tax"].get<double>(), double(line->taxCents()) / 100.0) << line->name;
            ASSERT_EQ(item["total"].get<double>(), double(line->amountCents() + line->taxCents()) / 100.0) << line->name;
        }
        const Json paid = backend.sql("SELECT COALESCE(SUM(amount), 0) AS paid FROM payments WHERE bill_id = ?", {billId});
        // Stored payments add up to the bill, not to the cash handed over. The sum is brought to
        // cents before it is compared.
        ASSERT_EQ(Money::ofDouble(paid.front()["paid"].get<double>()).cents(), cart.grandTotal());

        // The receipt.
        ASSERT_TRUE(answer->preview);
        const std::string receipt = answer->preview->toStdString();
        for (const auto &line : cart.lines) {
            // The space ends the name, and the row's last word is its amount. That amount is
            // without tax, unlike the stored item total checked above.
            const std::string row = line.name + " ";
            const auto at = receipt.find(row);
            ASSERT_NE(at, std::string::npos) << line.name;
            const std::string printed = receipt.substr(at, receipt.find('\n', at) - at);
            const std::string amount = printed.substr(printed.find_last_of(' ') + 1);
            ASSERT_EQ(amount, centsText(line.amountCents())) << printed;
        }
        ASSERT_EQ(receiptAmount(receipt, "Subtotal"), centsText(cart.subtotal())) << receipt;
        ASSERT_EQ(receiptAmount(receipt, "Tax"), centsText(cart.tax())) << receipt;
        // The discount is printed as a negative figure: 250 cents reads "-2.50".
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

// The sale that started it: half a kilogram at 0.37 is 0.185, which is 0.19
// wherever it is shown.
TEST_F(MoneyAgreement, HalfAKiloAtThirtySevenIsNineteenEverywhere)
{
    Cart cart;
    // 37 cents × 500 thousandths is 18500, or 18.5 cents. Rate 0 is the untaxed one, so subtotal
    // and grand total are equal.
    cart.lines.push_back({"Loose rice", 37, true, 500, 0});
    enter(cart);
    EXPECT_EQ(billing->subtotal(), 0.19);
    EXPECT_EQ(billing->grandTotal(), 0.19);
    EXPECT_EQ(OrderLineFigures().cells(QVariant::fromValue(billing->orderItems()[0])).last(), "0.19");
    CreateBillArgs args = billing->billArgs(true);
    const auto answer = awaitTask(BillsServices(*client).rendercreateBillRenderAndPrint(args));
    ASSERT_TRUE(answer && answer->preview);
    const std::string receipt = answer->preview->toStdString();
    EXPECT_EQ(receiptAmount(receipt, "Subtotal"), "0.19") << receipt;
    EXPECT_EQ(receiptAmount(receipt, "TOTAL"), "0.19") << receipt;
    // The weight must still read 0.5 on the receipt; only the money is rounded.
    EXPECT_NE(receipt.find("0.5"), std::string::npos) << receipt;
}

} // namespace money_agreement_test
