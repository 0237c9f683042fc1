// The sales screen's own state on the order controller: which panel a narrow
// bottom area shows, the keypad beside the catalogue, the header's extra actions,
// and the order-note presets.
#include "billing_fixture.h"

#include "core/translations/app_translations.h"

#include <QSignalSpy>

using namespace orvek;
using namespace orvek::test;

namespace {

using View = BillingController::ViewType;

class SalesScreenViewState : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        billing->catalogue()->applyProducts(QList<ProductModel>{product(R"({"id":"p1","name":"Tea","active":true})"),
                                                   product(R"({"id":"p2","name":"Cake","active":true})")});
    }
};

TEST_F(SalesScreenViewState, CycleViewAlternatesAndOpensTheCatalogueUnfiltered)
{
    EXPECT_EQ(billing->currentView(), View::numeric);
    EXPECT_EQ(billing->nextView(), View::catalogue);
    EXPECT_EQ(billing->nextViewIcon(), "catalogue");

    billing->catalogue()->setSearchText("te");
    QSignalSpy views(billing.get(), &BillingController::viewChanged);
    billing->cycleView();
    EXPECT_EQ(billing->currentView(), View::catalogue);
    EXPECT_EQ(billing->nextView(), View::numeric);
    EXPECT_EQ(billing->nextViewIcon(), "dialpad");
    EXPECT_TRUE(billing->catalogue()->searchText().isEmpty());
    EXPECT_EQ(billing->catalogue()->filteredProducts().size(), billing->catalogue()->catalogueProducts().size());
    EXPECT_EQ(views.count(), 1);

    billing->catalogue()->setSearchText("ca");
    billing->cycleView();
    EXPECT_EQ(billing->currentView(), View::numeric);
    EXPECT_EQ(billing->catalogue()->searchText(), "ca") << "going back to the keypad keeps the search";
}

TEST_F(SalesScreenViewState, TogglesFlipAndAnnounceTheirChange)
{
    QSignalSpy views(billing.get(), &BillingController::viewChanged);
    QSignalSpy actions(billing.get(), &BillingController::actionsExpandedChanged);

    EXPECT_TRUE(billing->isNumericViewVisible());
    billing->toggleNumericView();
    EXPECT_FALSE(billing->isNumericViewVisible());
    billing->toggleNumericView();
    EXPECT_TRUE(billing->isNumericViewVisible());

    EXPECT_TRUE(billing->isGridView());
    billing->setGridView(false);
    billing->setGridView(false);
    EXPECT_FALSE(billing->isGridView());
    EXPECT_EQ(views.count(), 3) << "an unchanged value is not announced";

    EXPECT_FALSE(billing->isActionsExpanded());
    billing->toggleActionsExpanded();
    EXPECT_TRUE(billing->isActionsExpanded());
    EXPECT_EQ(actions.count(), 1);
}

TEST(OrderNotePresets, ChipTapsBuildTheNote)
{
    struct Case
    {
        const char *text, *preset, *expected;
    } cases[] = {
        {"", "Less oil", "Less oil"},
        {"   ", "Less oil", "Less oil"},
        {"Less oil", "Less oil", "Less oil"},
        {" Rush order ", "Less oil", "Rush order, Less oil"},
        {"Rush order, Less oil", "Less oil", "Rush order, Less oil"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BillingController::withNotePreset(c.text, c.preset), c.expected);
    }
}

TEST_F(SalesScreenViewState, TwelvePresetsInTheirOrder)
{
    const QStringList presets = billing->orderNoteSuggestions();
    ASSERT_EQ(presets.size(), 12);
    EXPECT_EQ(presets.first(), trKey("rush_order"));
    EXPECT_EQ(presets.last(), trKey("birthday_special"));
}

} // namespace
