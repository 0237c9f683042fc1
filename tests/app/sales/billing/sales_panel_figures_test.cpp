// What the sales screen's panels compute for display: the catalogue's columns and
// filter, the keypad's key faces, and the figures of an order line.
#include "billing_fixture.h"

#include "sales/screens/billing/models/catalogue_layout.h"
#include "sales/screens/billing/models/keypad_keys.h"
#include "sales/screens/billing/models/order_line_figures.h"

#include <cmath>
#include <limits>

using namespace orvek;
using namespace orvek::test;

namespace {

// Gives fixed inputs to the sales screen's display helpers and compares what they return with
// tables of expected values. No billing controller is driven here: the layout and keypad objects
// are created on the spot, and the order line functions are called on their class with lines
// parsed from JSON. The tables put cases on both sides of a limit, so moving a limit in a helper
// means changing the rows around it. No case relies on a result left by an earlier one.
TEST(CatalogueLayout, ColumnsAspectAndFiltersByWidth)
{
    // The mode has three states: true and false are imposed on the view, while an empty QVariant
    // means the width leaves the choice open.
    struct Case { double width; int columns; double tileWidth; bool filters; QVariant mode; };
    // Every ordered comparison with NaN is false, so a check such as width <= 0 alone would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Up to 80 there are no filters and the mode is forced to true; above 1000 it is forced to
    // false. Gaps of 10 lie between tiles: 350 holds 3 columns with two gaps, (350 - 20) / 3 =
    // 110, and 1000 holds 10 columns with nine gaps, (1000 - 90) / 10 = 91.
    const Case cases[] = {
        {0, 1, 0, false, true},          // not laid out yet: no division by zero
        {-20, 1, 0, false, true},
        {nan, 1, 0, false, true},
        {80, 1, 80, false, true},
        {81, 1, 81, true, {}},
        {99, 1, 99, true, {}},
        {100, 1, 100, true, {}},
        {350, 3, (350 - 20) / 3.0, true, {}},
        {1000, 10, 91, true, {}},
        {1001, 10, 91.1, true, false},
    };
    CatalogueLayout layout;
    for (const Case &c : cases) {
        EXPECT_EQ(layout.columns(c.width), c.columns) << c.width;
        EXPECT_NEAR(layout.tileWidth(c.width), c.tileWidth, 1e-9) << c.width;
        // Tiles have a fixed height of 120, so the aspect follows the width alone: 91 / 120 is
        // about 0.758, and a width of 0 gives 0.
        EXPECT_NEAR(layout.tileAspect(c.width), c.tileWidth / 120, 1e-9) << c.width;
        EXPECT_EQ(layout.showsFilters(c.width), c.filters) << c.width;
        EXPECT_EQ(layout.imposedGridMode(c.width), c.mode) << c.width;
    }
}

TEST(CatalogueLayout, SearchIgnoresCaseKeepsSpacesAndHonoursTheCategory)
{
    // matching works on a list of QVariants, so the products are wrapped. The last one has neither
    // barcode nor category and must still be found by its name.
    const QVariantList products{
        QVariant::fromValue(product(R"j({"name": "Masala Tea", "barcode": "1001", "category_id": "drinks"})j")),
        QVariant::fromValue(product(R"j({"name": "Bun", "barcode": "77", "category_id": "bakery"})j")),
        QVariant::fromValue(product(R"j({"name": "Tea cake"})j")),
    };
    struct Case { const char *text; const char *category; QStringList names; };
    // Text and category must both fit, which is why bun among the drinks finds nothing; an empty
    // one does not restrict. With the leading space, Tea cake drops out because its name starts
    // with the word.
    const Case cases[] = {
        {"", "", {"Masala Tea", "Bun", "Tea cake"}},
        {"TEA", "", {"Masala Tea", "Tea cake"}},
        {"00", "", {"Masala Tea"}},            // inside a code
        {" tea", "", {"Masala Tea"}},          // the space counts
        {"tea", "drinks", {"Masala Tea"}},
        {"", "bakery", {"Bun"}},
        {"bun", "drinks", {}},
    };
    CatalogueLayout layout;
    for (const Case &c : cases) {
        QStringList names;
        for (const QVariant &shown : layout.matching(products, c.text, c.category))
            names << shown.value<ProductModel>().nameText();
        // The lists are compared in order, so matches must keep the order of the products given.
        EXPECT_EQ(names, c.names) << c.text << " / " << c.category;
    }
}

TEST(KeypadKeys, FacesTonesSizesAndTooltips)
{
    struct Case { const char *key; const char *face; const char *tone; int size; };
    // The rupee sign is the price key, and its face is the symbol passed in, here $. ESCAPE shows
    // C and * shows the multiplication sign. A key without a rule of its own, such as x, shows its
    // own text with tone other and size 22.
    const Case cases[] = {
        {"ESCAPE", "C", "clear", 22}, {"\u20B9", "$", "operator", 28}, {"%", "%", "operator", 22},
        {"7", "7", "digit", 22},      {".", ".", "digit", 22},           {"\u232B", "\u232B", "operator", 22},
        {"*", "\u00D7", "operator", 28}, {"-", "-", "operator", 35},    {"+", "+", "operator", 28},
        {"=", "=", "equals", 28},     {"x", "x", "other", 22},
    };
    KeypadKeys keys;
    for (const Case &c : cases) {
        // Some keys and faces lie outside Latin-1, so they are read as UTF-8; the tone names are
        // plain ASCII.
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(keys.face(key, QStringLiteral("$")), QString::fromUtf8(c.face)) << c.key;
        EXPECT_EQ(keys.tone(key), QString::fromLatin1(c.tone)) << c.key;
        EXPECT_EQ(keys.fontSize(key), c.size) << c.key;
    }
    const QVariantMap labels{{QStringLiteral("ESCAPE"), QStringLiteral("Clear")}};
    EXPECT_EQ(keys.tooltip(QStringLiteral("ESCAPE"), labels), "Clear");
    EXPECT_EQ(keys.tooltip(QStringLiteral("%"), labels), "%"); // no label: the key string itself
    EXPECT_EQ(keys.rows().size(), 5);
}

TEST(KeypadKeys, TheDisplayShowsTheStoreSymbolForThePriceKey)
{
    KeypadKeys keys;
    // Only the price key's sign is replaced, wherever it stands in the typed text, and the symbol
    // may be several letters long.
    EXPECT_EQ(keys.display(QStringLiteral("12.5\u20B9"), QStringLiteral("SAR")), "12.5SAR");
    // The display keeps the typed star, unlike the key's face, which shows a multiplication sign.
    EXPECT_EQ(keys.display(QStringLiteral("3*"), QStringLiteral("$")), "3*");
    EXPECT_EQ(keys.display({}, QStringLiteral("$")), "");
}

TEST(OrderLineFigures, AmountTextAndLineTotal)
{
    // The cells column holds price, tax and line total joined by spaces; name and amount are
    // checked apart.
    struct Case { const char *json; const char *amount; const char *cells; };
    // The tax belongs to the whole line and is added once: 2 x 10 + 1.80 = 21.80, and 1.25 x 80 +
    // 4 = 104. Counts show only the decimals they need, weights show three and their unit.
    const Case cases[] = {
        {R"j({"name": "Tea", "price": 10.0, "tax": 1.8, "quantity": 2})j", "2", "10.00 1.80 21.80"},
        {R"j({"name": "Tea", "price": 10.0, "quantity": 2.5})j", "2.5", "10.00 0.00 25.00"},
        {R"j({"name": "Rice", "price": 80.0, "tax": 4.0, "weight": 1.25, "metadata": {"unit": "kg"}})j", "1.250 kg",
         "80.00 4.00 104.00"},
        // 0.185 rounds half-up as the decimal it is, as the bill and the receipt do.
        {R"j({"name": "Rice", "price": 0.37, "weight": 0.5, "metadata": {"unit": "kg"}})j", "0.500 kg", "0.37 0.00 0.19"},
        {R"j({"name": "Open"})j", "0", "0.00 0.00 0.00"}, // no unit: not counted
    };
    for (const Case &c : cases) {
        const ProductModel line = product(c.json);
        EXPECT_EQ(OrderLineFigures::amountText(line), c.amount) << c.json;
        const QStringList cells = OrderLineFigures::cells(line);
        // The first two cells are the name and the amount, so the figures start at index 2.
        EXPECT_EQ(cells.mid(2).join(u' '), c.cells) << c.json;
        EXPECT_EQ(cells.mid(0, 2), QStringList({line.nameText(), c.amount})) << c.json;
    }
}

TEST(OrderLineFigures, RefundPickMatchesByNameAndIdWhenBothHaveOne)
{
    // The second entry has no id, so a line can match it by name alone, whatever id the line has.
    const QList<ProductModel> picked{product(R"j({"id": "p1", "name": "Tea (Large)"})j"),
                                     product(R"j({"name": "Open Item 1"})j")};
    struct Case { const char *json; bool picked; };
    // The name must agree in each case. Ids are compared only when both sides have one: p9 fails
    // against p1, while p5 matches the open item.
    const Case cases[] = {
        {R"j({"id": "p1", "name": "Tea (Large)"})j", true},
        {R"j({"id": "p1", "name": "Tea (Small)"})j", false}, // same product, other portion
        {R"j({"id": "p9", "name": "Tea (Large)"})j", false},
        {R"j({"name": "Tea (Large)"})j", true},              // no id: the name decides
        {R"j({"id": "p5", "name": "Open Item 1"})j", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrderLineFigures::isPickedForRefund(product(c.json), picked), c.picked) << c.json;
}

TEST(OrderLineFigures, RefundControlsKeepBetweenOneUnitAndTheSoldAmount)
{
    // `adjustable`: the line keeps the controls' room, picked or not, so a tick moves no line under it.
    struct Case { const char *sold; const char *entry; bool adjustable; bool shown; bool less; bool more; };
    // With 3 sold, an entry of 3 cannot grow and an entry of 1 cannot shrink. For weights the
    // floor is 0.5, so 1.2 sold can be adjusted and 0.5 cannot. A line sold at the floor itself
    // has no room to move and gets no controls.
    const Case cases[] = {
        {R"j({"id": "p", "line_id": "l1", "quantity": 3})j", R"j({"id": "p", "line_id": "l1", "quantity": 3})j", true, true, true, false},
        {R"j({"id": "p", "line_id": "l1", "quantity": 3})j", R"j({"id": "p", "line_id": "l1", "quantity": 1})j", true, true, false, true},
        {R"j({"id": "p", "line_id": "l1", "quantity": 1})j", R"j({"id": "p", "line_id": "l1", "quantity": 1})j", false, false, false, false},
        {R"j({"id": "p", "line_id": "l1", "weight": 1.2, "metadata": {"unit": "kg"}})j", R"j({"id": "p", "line_id": "l1", "weight": 0.5, "metadata": {"unit": "kg"}})j",
         true, true, false, true},
        {R"j({"id": "p", "line_id": "l1", "weight": 0.5, "metadata": {"unit": "kg"}})j", R"j({"id": "p", "line_id": "l1", "weight": 0.5, "metadata": {"unit": "kg"}})j",
         false, false, false, false},
        // Another line of the product is picked, not this one: no controls, but their room.
        {R"j({"id": "p", "line_id": "l1", "quantity": 3})j", R"j({"id": "p", "line_id": "l2", "quantity": 1})j", true, false, false, false},
    };
    for (const Case &c : cases) {
        const ProductModel sold = product(c.sold);
        // The entry is looked up by line id, not by product id. The last case depends on this, as
        // both of its lines belong to product p.
        const auto controls = OrderLineFigures::refundControls(sold.lineIdText(), {product(c.entry)}, {sold});
        EXPECT_EQ(controls.adjustable, c.adjustable) << c.sold << c.entry;
        EXPECT_EQ(controls.shown, c.shown) << c.sold << c.entry;
        EXPECT_EQ(controls.canDecrease, c.less) << c.sold << c.entry;
        EXPECT_EQ(controls.canIncrease, c.more) << c.sold << c.entry;
    }
}

TEST(OrderLineFigures, PresetChipsAddToTheNote)
{
    struct Case { const char *text; const char *result; };
    // A blank note gives way to the preset, so no comma is left in front. Otherwise the note is
    // trimmed and joined with a comma, and a preset already in the note is not added again.
    const Case cases[] = {
        {"", "No onion"}, {"   ", "No onion"}, {" less spicy ", "less spicy, No onion"},
        {"No onion, no ice", "No onion, no ice"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OrderLineFigures::withPreset(c.text, QStringLiteral("No onion")), c.result) << c.text;
}

} // namespace
