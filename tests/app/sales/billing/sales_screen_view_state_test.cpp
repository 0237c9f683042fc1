// The sales screen's own state (the controller's frame): which panel a narrow
// bottom area shows, the keypad beside the catalogue, the header's extra actions,
// and the order-note presets.
#include "billing_fixture.h"

#include "core/translations/app_translations.h"

#include <QSignalSpy>
#include <array>
#include <functional>
#include <vector>

using namespace orvek;
using namespace orvek::test;

namespace {

using View = SalesScreenFrame::ViewType;

// Works on the frame, reached through the controller. Some steps call the controller and others
// the frame directly; both must move the same state.
class SalesScreenViewState : public BillingFixture
{
protected:
    void SetUp() override
    {
        BillingFixture::SetUp();
        // Two products with different names, so that a search can narrow the catalogue and a
        // cleared one can be told from it.
        billing->catalogue()->applyProducts(QList<ProductModel>{product(R"({"id":"p1","name":"Tea","active":true})"),
                                                   product(R"({"id":"p2","name":"Cake","active":true})")});
    }
};

TEST_F(SalesScreenViewState, CycleViewAlternatesAndOpensTheCatalogueUnfiltered)
{
    SalesScreenFrame *frame = billing->frame();
    EXPECT_EQ(frame->currentView(), View::numeric);
    EXPECT_EQ(frame->nextView(), View::catalogue);
    EXPECT_EQ(frame->nextViewIcon(), "catalogue");

    // Set while the keypad is showing, so that opening the catalogue has a search to clear.
    billing->catalogue()->setSearchText("te");
    QSignalSpy views(frame, &SalesScreenFrame::currentViewChanged);
    billing->cycleView();
    EXPECT_EQ(frame->currentView(), View::catalogue);
    EXPECT_EQ(frame->nextView(), View::numeric);
    EXPECT_EQ(frame->nextViewIcon(), "dialpad");
    EXPECT_TRUE(billing->catalogue()->searchText().isEmpty());
    // The sizes are compared because an emptied search text alone would not prove that the filter
    // was run again.
    EXPECT_EQ(billing->catalogue()->filteredProducts().size(), billing->catalogue()->catalogueProducts().size());
    EXPECT_EQ(views.count(), 1);

    billing->catalogue()->setSearchText("ca");
    // The search is cleared in one direction only: on the way into the catalogue, not on the way
    // out.
    frame->cycleView();
    EXPECT_EQ(frame->currentView(), View::numeric);
    EXPECT_EQ(billing->catalogue()->searchText(), "ca") << "going back to the keypad keeps the search";
}

TEST_F(SalesScreenViewState, TogglesFlipAndAnnounceTheirChange)
{
    SalesScreenFrame *frame = billing->frame();
    QSignalSpy keypad(frame, &SalesScreenFrame::isNumericViewVisibleChanged);
    QSignalSpy grid(frame, &SalesScreenFrame::isGridViewChanged);
    QSignalSpy actions(frame, &SalesScreenFrame::isActionsExpandedChanged);

    EXPECT_TRUE(frame->isNumericViewVisible());
    billing->toggleNumericView();
    EXPECT_FALSE(frame->isNumericViewVisible());
    frame->toggleNumericView();
    EXPECT_TRUE(frame->isNumericViewVisible());
    // One toggle went through the controller and one through the frame, and each was announced
    // once.
    EXPECT_EQ(keypad.count(), 2);

    EXPECT_TRUE(frame->isGridView());
    frame->setGridView(false);
    frame->setGridView(false);
    EXPECT_FALSE(frame->isGridView());
    EXPECT_EQ(grid.count(), 1) << "an unchanged value is not announced";

    EXPECT_FALSE(frame->isActionsExpanded());
    frame->toggleActionsExpanded();
    EXPECT_TRUE(frame->isActionsExpanded());
    EXPECT_EQ(actions.count(), 1);
}

// Each panel of the screen follows its own property: a step announces what it
// moved and nothing else.
TEST_F(SalesScreenViewState, EachPropertyAnnouncesOnlyItsOwnMove)
{
    SalesScreenFrame *frame = billing->frame();
    QSignalSpy current(frame, &SalesScreenFrame::currentViewChanged), next(frame, &SalesScreenFrame::nextViewChanged),
        icon(frame, &SalesScreenFrame::nextViewIconChanged), keypad(frame, &SalesScreenFrame::isNumericViewVisibleChanged),
        grid(frame, &SalesScreenFrame::isGridViewChanged), actions(frame, &SalesScreenFrame::isActionsExpandedChanged);
    // One action and the number of signals each of the six properties should send for it.
    struct Step
    {
        const char *name;
        std::function<void()> act;
        // The positions must match the order of the spies array below, since the two are compared
        // index by index.
        std::array<int, 6> sent; // current, next, icon, keypad, grid, actions
    };
    // The steps share one frame and build on each other, so their order matters. "The list again"
    // sends nothing only because the step before it already turned the grid off, and the first
    // return to a counter sale sends one signal only because the actions were left open.
    const std::vector<Step> steps = {
        {"to the catalogue", [&] { frame->cycleView(); }, {1, 1, 1, 0, 0, 0}},
        {"the keypad hidden", [&] { frame->toggleNumericView(); }, {0, 0, 0, 1, 0, 0}},
        {"the list", [&] { frame->setGridView(false); }, {0, 0, 0, 0, 1, 0}},
        {"the list again", [&] { frame->setGridView(false); }, {0, 0, 0, 0, 0, 0}},
        {"the actions opened", [&] { frame->toggleActionsExpanded(); }, {0, 0, 0, 0, 0, 1}},
        {"the actions opened again", [&] { frame->setActionsExpanded(true); }, {0, 0, 0, 0, 0, 0}},
        {"back to a counter sale", [&] { billing->resetToStandardMode(); }, {0, 0, 0, 0, 0, 1}},
        {"a counter sale again", [&] { billing->resetToStandardMode(); }, {0, 0, 0, 0, 0, 0}},
    };
    // Same order as the numbers in Step::sent; a new property needs a place in both.
    const std::array<QSignalSpy *, 6> spies = {&current, &next, &icon, &keypad, &grid, &actions};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before each step, so that the counts belong to that step alone and do not add
        // up.
        for (QSignalSpy *spy : spies)
            spy->clear();
        step.act();
        for (size_t i = 0; i < spies.size(); ++i)
            EXPECT_EQ(spies[i]->count(), step.sent[i]) << i;
    }
    EXPECT_FALSE(frame->isActionsExpanded());
}

// A blank note becomes the preset alone. Otherwise the note is trimmed and the preset added after
// a comma, so " Rush order " with "Less oil" gives "Rush order, Less oil". A preset already in the
// note is not added twice.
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
        EXPECT_EQ(SalesScreenFrame::withNotePreset(c.text, c.preset), c.expected);
    }
}

// The ends are compared through trKey, so the expected texts follow the translations and not fixed
// English words.
TEST_F(SalesScreenViewState, TwelvePresetsInTheirOrder)
{
    const QStringList presets = billing->frame()->orderNoteSuggestions();
    ASSERT_EQ(presets.size(), 12);
    EXPECT_EQ(presets.first(), trKey("rush_order"));
    EXPECT_EQ(presets.last(), trKey("birthday_special"));
}

} // namespace
