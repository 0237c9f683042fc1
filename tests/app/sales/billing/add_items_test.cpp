/*
 * Checks what ends up on the order when products are added by code, by tile or through the line
 * editor: which line grows, when a new one starts, and what the cashier sees and hears. The tests
 * share one small catalogue, loaded into a fresh controller each time. The scale, speaker and
 * clock belong to the fixture and move only by hand: a reading is published before the product is
 * added, a sound lasts until end() is called, and time stands still until now is changed.
 * addByCode waits for its task, so lines, amounts and toasts can be read right after it.
 */
#include "billing_fixture.h"

#include "core/translations/app_translations.h"

using namespace orvek;
using namespace orvek::test;

namespace {

class AddingItems : public BillingFixture
{
protected:
    void SetUp() override
    {
        // The base creates the controller, so it has to run before the catalogue is touched.
        BillingFixture::SetUp();
        billing->catalogue()->applyTaxes(QList<TaxsettingsModel>{tax("t5", 5)});
        // Tea is the only taxed product. Rice and nuts are sold by the kilogram, nuts with a
        // preset weight; the open item has no price, bun and cake have no barcode, and old is
        // inactive. The order counts too: a later test takes the open item as products()[3].
        billing->catalogue()->applyProducts(QList<ProductModel>{
            product(R"({"id": "tea", "name": "Tea", "price": 10, "barcode": "100", "tax_id": "t5"})"),
            product(R"({"id": "rice", "name": "Rice", "price": 80, "barcode": "200", "metadata": {"unit": "kg"}})"),
            product(R"({"id": "nuts", "name": "Nuts", "price": 40, "barcode": "300", "metadata": {"unit": "kg"},
                        "weight": 0.5})"),
            product(R"({"id": "open", "name": "Open item", "price": 0, "barcode": "900"})"),
            product(R"({"id": "bun", "name": "Bun", "price": 5})"),
            product(R"({"id": "cake", "name": "Cake", "price": 30})"),
            product(R"({"id": "old", "name": "Old", "price": 1, "barcode": "777", "active": false})")});
    }

    // at() needs an index in range, which is why tests assert the number of lines before reading
    // one that may not be there.
    const ProductModel &line(int i) const { return billing->lines()->items().at(i); }
};

TEST_F(AddingItems, SameCodeTwiceMergesIntoOneCountedLine)
{
    addByCode("100");
    addByCode("100");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).currentQuantity(), Quantity::whole(2));
    // The tax covers the whole line, not one unit: 2 x 10.00 = 20.00, 5% of that is 1.00, and the
    // grand total is 21.00.
    EXPECT_EQ(line(0).tax, Money::fromCents(100));
    EXPECT_FALSE(line(0).lineIdText().isEmpty());
    EXPECT_EQ(QUuid(line(0).lineIdText()).version(), QUuid::Random);
    EXPECT_EQ(billing->amounts()->grandTotal().toDouble(), 21.0);
    EXPECT_EQ(sound->played, QStringList{"sounds/ding.mp3"}); // the second waits for the first
    sound->end();
    EXPECT_EQ(sound->played, (QStringList{"sounds/ding.mp3", "sounds/ding.mp3"}));
    EXPECT_TRUE(billing->keypad()->inputValue().isEmpty());
}

TEST_F(AddingItems, UnknownOrInactiveCodeLeavesTheOrderUnchanged)
{
    addByCode("100");
    const Json before = line(0).toJson();
    // In turn: a code the catalogue lacks, the code of an inactive product, no code, and a known
    // code with a blank in front, which this path does not trim.
    for (const char *code : {"12345", "777", "", " 100"}) {
        addByCode(code);
        EXPECT_EQ(billing->lines()->items().size(), 1) << code;
        EXPECT_EQ(line(0).toJson(), before) << code;
        EXPECT_TRUE(billing->keypad()->inputValue().isEmpty());
    }
    EXPECT_TRUE(toasts().contains(trKey("product_not_found")));
    // The ding for the tea is still playing, so the first notfound sound waits until it ends.
    // value(1) gives an empty string if nothing followed, so the check fails without reading out
    // of range.
    sound->end();
    EXPECT_EQ(sound->played.value(1), "sounds/notfound.mp3");
}

TEST_F(AddingItems, WithKotOnASentLineIsNotGrown)
{
    billing->till()->setKOTEnable(true);
    addByCode("100");
    // A copy, because loadOrderItems replaces the lines of the order. Loading the copy back is how
    // the test gets a line that already counts as sent.
    auto sent = line(0);
    sent.kotSendStatus = QStringLiteral("sent");
    billing->loadOrderItems({sent});
    addByCode("100");
    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(0).kotSendStatus, "sent");
    EXPECT_EQ(line(0).currentQuantity(), Quantity::whole(1));
    EXPECT_EQ(line(1).kotSendStatus, "notSent");
}

TEST_F(AddingItems, AddProductOutsideAnEditDoesNotGrowASentLine)
{
    billing->till()->setKOTEnable(true);
    billing->entry()->addProduct("100");
    auto sent = line(0);
    sent.kotSendStatus = QStringLiteral("sent");
    billing->loadOrderItems({sent});
    billing->entry()->addProduct("100"); // outside an edit: a new line
    EXPECT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(1).currentQuantity(), Quantity::real(1.0));
}

TEST_F(AddingItems, WeighedLinesTakeTheStableScaleReadingInKilograms)
{
    // 1.25 kg at 80.00 a kilogram makes the subtotal of 100.00. The second reading then grows the
    // same line by its weight, to 1.25 + 0.5 = 1.75.
    scale.publish(reading(1.25, true, "kg", "1.250 kg"));
    addByCode("200");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).weight, 1.25);
    EXPECT_EQ(billing->amounts()->subtotal().toDouble(), 100.0);

    scale.publish(reading(0.5, true, "g", "500 g")); // the reading is already kilograms
    addByCode("200");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).weight, 1.75);
}

// A refused reading does not keep the product off the order: the line is added with weight 0, and
// one toast gives the reason.
TEST_F(AddingItems, UnstableZeroOrNegativeWeightsAreRefused)
{
    struct Case
    {
        std::optional<WeightReading> reading;
        const char *toast;
        const char *says; // in the member's words
    };
    const Case cases[] = {
        // No scale to blame a reading on: the weight is typed.
        {std::nullopt, "scale_not_connected_msg", "No scale is connected: select the line and type its weight."},
        {reading(0, true, "kg", "0.000 kg"), "scale_zero_msg", "Scale read 0.000"},
        {reading(-0.2, true, "kg", "-0.200 kg"), "scale_zero_msg", "Scale read 0.000"},
        {reading(1.5, false, "kg", "US 1.500 kg"), "scale_unstable_msg", "still settling"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast);
        EXPECT_TRUE(trKey(c.toast).contains(QString::fromUtf8(c.says))) << trKey(c.toast).toStdString();
        billing->loadOrderItems({});
        Messenger::instance().clearHistory();
        // The same toast is held back within a second, and two cases in a row expect the same
        // text. Clearing the history does not move the clock, so the time has to be moved on as
        // well.
        now = now.addSecs(5);
        if (c.reading)
            scale.publish(*c.reading);
        else
            scale.clear();
        EXPECT_EQ(billing->entry()->getLiveWeightFromScale(), 0.0);
        addByCode("200");
        ASSERT_EQ(billing->lines()->items().size(), 1);
        EXPECT_EQ(line(0).weight, 0.0) << c.toast;
        // The whole history is compared, so asking for the live weight and then adding the product
        // may leave only one toast between them.
        EXPECT_EQ(toasts(), QStringList{trKey(c.toast)});

        addByCode("300"); // a preset weight stands in for the missing reading
        EXPECT_EQ(billing->lines()->items().last().weight, 0.5);

        // Its tile says the same.
        billing->loadOrderItems({});
        Messenger::instance().clearHistory();
        now = now.addSecs(5);
        billing->entry()->addProduct(QStringLiteral("200"), std::nullopt, std::nullopt, std::nullopt);
        ASSERT_EQ(billing->lines()->items().size(), 1);
        EXPECT_EQ(line(0).weight, 0.0);
        EXPECT_EQ(toasts(), QStringList{trKey(c.toast)});
    }
}

TEST_F(AddingItems, ProductWithoutPriceIsPricedInTheEditor)
{
    std::optional<ProductModel> answer;
    // The editor captures answer by reference, so each later assignment changes what the next add
    // gets back. An empty answer means the cashier dismissed it.
    billing->entry()->setLineEditor([&](const ProductModel &) -> QCoro::Task<std::optional<ProductModel>> { co_return answer; });

    addByCode("900"); // dismissed
    EXPECT_TRUE(billing->lines()->items().isEmpty());
    EXPECT_TRUE(billing->keypad()->inputValue().isEmpty());

    const ProductModel open = billing->catalogue()->products()[3];
    // Both adds come back with 12.00 and quantity 2, so they merge into one line of 4. The answer
    // at 15.00 further down starts a second line, because here a different price keeps lines
    // apart.
    answer = open.copyWith({.price = Money::fromCents(1200), .quantity = Quantity::real(2)});
    addByCode("900");
    addByCode("900");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).currentQuantity().toDouble(), 4);
    answer = open.copyWith({.price = Money::fromCents(1500), .quantity = Quantity::real(1)});
    addByCode("900");
    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(1).price, Money::fromCents(1500));
}

TEST_F(AddingItems, DefaultEditorIsTheAddProductSheet)
{
    QVariantMap asked;
    // No line editor is set in this test, so the question reaches the sheet answerer. Its price of
    // 7.5 becomes 750 cents on the line.
    Messenger::instance().setSheetAnswerer([&](const QString &file, const QVariantMap &properties) {
        asked = properties;
        asked.insert("file", file);
        return QVariant(QVariantMap{{"price", 7.5}, {"quantity", 3}});
    });
    addByCode("900");
    EXPECT_EQ(asked.value("title"), "Add Product");
    EXPECT_EQ(asked.value("confirmLabel"), "Add");
    ASSERT_EQ(billing->lines()->items().size(), 1);
    EXPECT_EQ(line(0).price, Money::fromCents(750));
    EXPECT_EQ(line(0).currentQuantity(), Quantity::real(3));
}

TEST_F(AddingItems, ATileWithoutACodeAddsThatVeryProduct)
{
    // Neither product has a barcode, so a lookup by code could not tell them apart. Cake is tapped
    // first although bun stands before it in the catalogue, so taking the first product without a
    // code would show up here.
    billing->entry()->tapProduct("cake");
    billing->entry()->tapProduct("cake");
    billing->entry()->tapProduct("bun");
    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(0).id, "cake");
    EXPECT_EQ(line(0).currentQuantity(), Quantity::whole(2));
    EXPECT_EQ(line(1).id, "bun");

    billing->entry()->tapProduct("no-such-product");
    EXPECT_EQ(billing->lines()->items().size(), 2);
    EXPECT_TRUE(toasts().contains(trKey("product_not_found")));
}

TEST_F(AddingItems, AddProductAtAPriceAndPortion)
{
    // addProduct ignores blanks around the code, unlike the path behind addByCode. The two large
    // teas merge despite their different prices, while the small one gets its own line at the
    // catalogue price of 10.00, as no price is given.
    billing->entry()->addProduct(" 100 ", Money::fromCents(1200), QString("L"), QString("Large"));
    billing->entry()->addProduct("100", Money::fromCents(1400), QString("L"), QString("Large"));
    billing->entry()->addProduct("100", std::nullopt, QString("S"), QString("Small"));
    ASSERT_EQ(billing->lines()->items().size(), 2);
    EXPECT_EQ(line(0).name, "Tea (Large)");
    EXPECT_EQ(line(0).price, Money::fromCents(1400)); // a merge takes the new price
    EXPECT_EQ(line(0).currentQuantity(), Quantity::real(2.0));
    EXPECT_EQ(line(1).price, Money::fromCents(1000));

    billing->entry()->addProduct("");
    billing->entry()->addProduct("12345");
    EXPECT_EQ(billing->lines()->items().size(), 2);
    EXPECT_TRUE(toasts().contains("Product not found"));
}

// Traced through: the second "a" comes after 999 ms and is dropped, "b" is another text and shows
// at once, and its repeat is dropped. After exactly 1000 ms "b" shows again, so the pause ends at
// the full second.
TEST_F(AddingItems, ToastIsNotRepeatedWithinASecond)
{
    billing->showToast("a");
    now = now.addMSecs(999);
    billing->showToast("a");
    billing->showToast("b");
    billing->showToast("b");
    now = now.addMSecs(1000);
    billing->showToast("b");
    EXPECT_EQ(toasts(), (QStringList{"a", "b", "b"}));
}

} // namespace
