// The line editor's fields and rows: what each field keeps of what is typed, and the
// subtotal, tax and total recomputed from price, tax rate and amount.
#include "sales/screens/billing/controllers/line_editor_form.h"
#include "catalogue/models/product_model.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The form's load takes a QVariant, so the JSON goes through ProductModel::fromJson first and the
// parsed line is wrapped, just as a case wrote it.
QVariant line(const char *json)
{
    return QVariant::fromValue(ProductModel::fromJson(Json::parse(json)));
}

// One text put into one field. A case holds these in a vector because order matters: a later entry
// works on what the earlier ones left in the form.
struct Typed
{
    enum Field { none, amount, price, gross } field = none;
    const char *text = "";
};

// The six expected texts are compared as strings, so "200" and "200.00" are different answers. The
// rate is a percentage handed to load beside the line, since the JSON of these lines carries no
// tax rate.
struct LineFormCase
{
    const char *name;
    const char *line;
    double rate;
    std::vector<Typed> typing;
    const char *amount, *price, *gross, *subtotal, *tax, *total;
};

const char *const tea = R"({"name": "Tea", "price": 100, "quantity": 2})";
// The kg unit in the metadata makes this a weighed line: its amount is read from weight, 0.5, and
// not from quantity.
const char *const rice = R"({"name": "Rice", "price": 80, "metadata": {"unit": "kg"}, "weight": 0.5})";

TEST(LineEditorForm, RowsFollowPriceTaxRateAndAmount)
{
    using T = Typed;
    // A typed field keeps its own text while the others are recomputed in two decimals. With tea
    // at 5 percent, typing 105 as the price with tax gives 105 / 1.05 = 100.00 as the price; the
    // amount 2 then gives 200.00, tax 10.00 and total 210.00, and the typed field still reads
    // "105". Surplus decimals are cut, not rounded: 12.3456 becomes 12.345 and 9.999 becomes 9.99.
    const std::vector<LineFormCase> cases{
        {"opens with the line's values", tea, 5, {}, "2.0", "100.00", "105.00", "200.00", "10.00", "210.00"},
        {"a weighed line opens with its weight", rice, 0, {}, "0.5", "80.00", "80.00", "40.00", "0.00", "40.00"},
        {"a counted line of none opens at one", R"({"name": "Bun", "price": 5, "quantity": 0})", 0, {}, "1.0",
         "5.00", "5.00", "5.00", "0.00", "5.00"},
        {"a weighed line without weight opens at nothing", R"({"price": 8, "metadata": {"unit": "kg"}})", 0, {},
         "0.0", "8.00", "8.00", "0.00", "0.00", "0.00"},
        {"a line without a price", R"({"name": "Open"})", 12, {}, "1.0", "", "0.00", "0.00", "0.00", "0.00"},
        {"price drives price with tax", tea, 5, {{T::price, "200"}}, "2.0", "200", "210.00", "400.00", "20.00",
         "420.00"},
        {"price with tax drives the price", tea, 5, {{T::gross, "105"}, {T::amount, "2"}}, "2", "100.00", "105",
         "200.00", "10.00", "210.00"},
        {"the amount drives the rows", tea, 18, {{T::amount, "3"}}, "3", "100.00", "118.00", "300.00", "54.00",
         "354.00"},
        {"an amount keeps three decimals", tea, 0, {{T::amount, "12.3456"}}, "12.345", "100.00", "100.00",
         "1234.50", "0.00", "1234.50"},
        {"a price keeps two decimals", tea, 0, {{T::price, "9.999"}}, "2.0", "9.99", "9.99", "19.98", "0.00", "19.98"},
        {"letters are not kept", tea, 0, {{T::amount, "abc"}}, "", "100.00", "100.00", "0.00", "0.00", "0.00"},
        {"no tax configuration", tea, 0, {{T::price, "50"}}, "2.0", "50", "50.00", "100.00", "0.00", "100.00"},
        // As the till reckons the line: 0.185 is 0.19, its tax 0.00925 is 0.01, the total their sum.
        {"half a cent rounds up as written", R"({"name": "Rice", "price": 0.37, "metadata": {"unit": "kg"}, "weight": 0.5})",
         5, {}, "0.5", "0.37", "0.39", "0.19", "0.01", "0.20"},
        {"the largest line stays in cents", R"({"price": 9999999.99, "quantity": 99999})", 0, {}, "99999.0",
         "9999999.99", "9999999.99", "999989999000.01", "0.00", "999989999000.01"},
    };
    // Every case gets a new form, so no typed text or rate carries over from the case before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LineEditorForm form;
        form.load(line(c.line), c.rate);
        for (const auto &typed : c.typing) {
            const QString text = QString::fromLatin1(typed.text);
            if (typed.field == T::amount)
                form.setAmountText(text);
            else if (typed.field == T::price)
                form.setPriceText(text);
            else if (typed.field == T::gross)
                form.setGrossText(text);
        }
        EXPECT_EQ(form.amountText(), c.amount);
        EXPECT_EQ(form.priceText(), c.price);
        EXPECT_EQ(form.grossText(), c.gross);
        EXPECT_EQ(form.subtotalText(), c.subtotal);
        EXPECT_EQ(form.taxText(), c.tax);
        EXPECT_EQ(form.totalText(), c.total);
    }
}

// A valid variant from confirm means the line was accepted and carries the edited values; an
// invalid one means refusal. The price was not typed here, so it comes back as loaded, 100.
TEST(LineEditorForm, ConfirmAnswersTheLineOrRefuses)
{
    LineEditorForm form;
    form.load(line(tea), 5);
    form.setName(QStringLiteral("Masala Tea"));
    form.setAmountText(QStringLiteral("2.5"));
    const QVariantMap answer = form.confirm().toMap();
    EXPECT_EQ(answer.value("name").toString(), "Masala Tea");
    EXPECT_EQ(answer.value("quantity").toDouble(), 2.5);
    EXPECT_EQ(answer.value("price").toDouble(), 100.0);

    // An empty amount, a zero and a lone point all amount to nothing. They are refused without a
    // message, unlike the amount that is too large further down.
    for (const char *amount : {"", "0", "."}) {
        form.setAmountText(QString::fromLatin1(amount));
        EXPECT_FALSE(form.confirm().isValid()) << amount;
        EXPECT_TRUE(form.problem().isEmpty()) << "refused silently";
    }
    // One more than 99999, the amount that the largest line in the table above still opens with.
    form.setAmountText(QStringLiteral("100000"));
    EXPECT_FALSE(form.confirm().isValid());
    EXPECT_FALSE(form.problem().isEmpty()) << "an amount beyond the bounds says why";
    // The same form must recover: a good amount after a refusal confirms again and clears the
    // message left by 100000.
    form.setAmountText(QStringLiteral("1"));
    EXPECT_TRUE(form.confirm().isValid());
    EXPECT_TRUE(form.problem().isEmpty());
}

} // namespace
