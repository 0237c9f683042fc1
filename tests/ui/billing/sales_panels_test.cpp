// The sales screen's panels, shown offscreen with an order controller over a real
// local backend: what the cashier sees and what a tap calls, and never a QML warning.
#include "ui/billing/sales_panels_fixture.h"

#include "app/sales/billing/billing_fixture.h"
#include "core/utils/store_format.h"
#include "core/registry.h"
#include "store/controllers/localisation_controller.h"
#include "support/await_task.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

namespace orvek::test {
namespace {

using SalesPanels = SalesPanelsFixture;

// A missing item reads as an empty text, so a failed lookup shows up as a mismatch instead of a
// crash.
QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

// The texts of one order line in column order: name, quantity or weight, price, tax and total.
QStringList cellTexts(QQuickItem *cells)
{
    return cells ? cells->property("cells").toStringList() : QStringList();
}

// False for an item that does not exist as well as for a hidden one. Visibility in Qt Quick takes
// in the ancestors, so an item inside a hidden parent counts as hidden too.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

// Four panels at three sizes make twelve loads. The 0 by 0 size brings out bindings that divide by
// a width or height, or that expect some room.
TEST_F(SalesPanels, EveryPanelLoadsWithAFilledOrderWithoutAWarning)
{
    addByCode("100");
    addByCode("2001");
    const char *files[] = {"sales/screens/billing/views/OrderItemsSection.qml", "sales/screens/billing/views/NumericView.qml",
                           "sales/screens/billing/views/ProductGridView.qml", "sales/screens/billing/views/KOTButton.qml"};
    for (const char *file : files) {
        for (QSizeF size : {QSizeF(1280, 800), QSizeF(420, 860), QSizeF(0, 0)}) {
            ASSERT_TRUE(load(file, size)) << file;
            // Switched on and off while the panel is up, so the bindings on the kitchen ticket
            // flag are evaluated again in both directions.
            billing->till()->setKOTEnable(true);
            settle();
            billing->till()->setKOTEnable(false);
            settle();
            // The next load overwrites the pointer, so this panel has to go first; setting null
            // keeps the teardown from deleting it a second time.
            delete panel;
            panel = nullptr;
        }
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// --- catalogue ---

TEST_F(SalesPanels, CatalogueColumnsFollowTheWidthAndAZeroWidthIsOneColumn)
{
    ASSERT_TRUE(load("sales/screens/billing/views/ProductGridView.qml", {350, 600}));
    struct Case { double width; int columns; bool filters; };
    // The counts fit one column for each whole 100 of width and at least one: 350 gives 3, 1000
    // gives 10, while 99, 80 and 0 give 1. The search bar and chips are still there at 99 but gone
    // at 80.
    const Case cases[] = {{350, 3, true}, {99, 1, true}, {0, 1, false}, {80, 1, false}, {1000, 10, true}};
    for (const Case &c : cases) {
        resize({c.width, 600});
        EXPECT_EQ(panel->property("columns").toInt(), c.columns) << c.width;
        // A tile's aspect comes out infinite or not a number if a zero width or height gets into
        // the division, and the case of width 0 would show it.
        EXPECT_TRUE(std::isfinite(panel->property("tileAspect").toDouble())) << c.width;
        EXPECT_EQ(shown(one("catalogueSearchBar")), c.filters) << c.width;
        EXPECT_EQ(shown(one("catalogueChips")), c.filters) << c.width;
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// One panel goes through the whole sequence, so each step starts from the mode the one before it
// left: grid at 600, list at 1200, still list back at 600, then the toggle.
TEST_F(SalesPanels, CatalogueWidthImposesTheModeAtItsEnds)
{
    ASSERT_TRUE(load("sales/screens/billing/views/ProductGridView.qml", {600, 600}));
    EXPECT_TRUE(shown(one("catalogueGrid")));
    resize({1200, 600}); // over 1000: the list
    EXPECT_TRUE(shown(one("catalogueList")));
    // Stricter than hidden: no item of that name may be left under the panel while the list is
    // shown.
    EXPECT_FALSE(one("catalogueGrid"));
    resize({600, 600}); // in between: the mode stays
    EXPECT_TRUE(shown(one("catalogueList")));
    QMetaObject::invokeMethod(panel, "toggleGridMode");
    settle();
    EXPECT_TRUE(shown(one("catalogueGrid")));
    // Back to the list before the panel narrows, so the grid found at 60 comes from the width and
    // not from the last choice. The resize below does the settling.
    QMetaObject::invokeMethod(panel, "toggleGridMode");
    resize({60, 600}); // a sliver: the grid, whatever was chosen
    EXPECT_TRUE(one("catalogueGrid"));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, CatalogueChipsAndAppliedSearchNarrowTheTiles)
{
    ASSERT_TRUE(load("sales/screens/billing/views/ProductGridView.qml", {600, 600}));
    // Reads the names from the model behind the tiles through its own count and at, in the order
    // shown. Without a model the list stays empty, and the comparisons below fail.
    auto names = [this] {
        QStringList list;
        QObject *tiles = panel->property("shownProducts").value<QObject *>();
        for (int row = 0; tiles && row < tiles->property("count").toInt(); ++row) {
            QVariant product;
            QMetaObject::invokeMethod(tiles, "at", Q_RETURN_ARG(QVariant, product), Q_ARG(int, row));
            list << product.value<ProductModel>().nameText();
        }
        return list;
    };
    EXPECT_EQ(names().size(), 4);

    QMetaObject::invokeMethod(panel, "tapCategory", Q_ARG(QVariant, categoryIds.value("Drinks")));
    settle();
    // Tea was inserted before Cold Coffee, yet is expected after it: the tiles do not follow the
    // order of insertion.
    EXPECT_EQ(names(), (QStringList{"Cold Coffee", "Tea"}));

    // Typing shows on the bar but filters only on Apply.
    billing->catalogue()->setSearchText(QStringLiteral("COF"));
    settle();
    EXPECT_EQ(text(one("searchShown")), "COF");
    // Still both drinks, though the typed text would match only one of them.
    EXPECT_EQ(names().size(), 2);
    QMetaObject::invokeMethod(panel, "applySearch", Q_ARG(QVariant, QStringLiteral("COF")));
    settle();
    // The upper-case COF finds Cold Coffee, so the search ignores case, and it narrows within the
    // chosen category.
    EXPECT_EQ(names(), QStringList{"Cold Coffee"});

    // The same chip again lifts the category; the search still applies.
    QMetaObject::invokeMethod(panel, "tapCategory", Q_ARG(QVariant, categoryIds.value("Drinks")));
    settle();
    EXPECT_EQ(billing->catalogue()->selectedCategoryId(), QString());
    EXPECT_EQ(names(), QStringList{"Cold Coffee"});

    // Clearing the text elsewhere shows everything again.
    billing->catalogue()->setSearchText({});
    settle();
    EXPECT_EQ(names().size(), 4);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, CatalogueShowsTheShimmerWhileLoadingAndNothingWithoutCategories)
{
    ASSERT_TRUE(load("sales/screens/billing/views/ProductGridView.qml", {600, 600}));
    // Only the categories request is held back, for 400 ms, which leaves time to see the shimmer.
    // The reload is started here and awaited further down, after that check.
    backend->setResponseDelay(std::chrono::milliseconds(400), QStringLiteral("/rest/v1/product_categories"));
    auto reload = billing->fetchCategories();
    // Bound to the loading flags, so shown at once: no turn of the event loop that
    // could let the held-back answer in first.
    EXPECT_TRUE(shown(one("catalogueShimmer")));
    awaitTask(std::move(reload));
    // The end of the categories task is not taken as the end of the product load, so its flag is
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !billing->catalogue()->isLoadingProducts(); }));
    settle();
    EXPECT_FALSE(shown(one("catalogueShimmer")));
    EXPECT_TRUE(shown(one("catalogueSearchBar")));

    // An empty list is put straight into the catalogue, without a request, to get the state of a
    // store that has no categories.
    billing->catalogue()->applyCategories(QList<CategoriesModel>{});
    settle();
    EXPECT_FALSE(shown(one("catalogueSearchBar")));
    EXPECT_FALSE(shown(one("catalogueGrid")));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The grid's own signal is raised with the product, so this covers the way from the grid to the
// order and not where a pointer lands on the tile.
TEST_F(SalesPanels, ATileTapAddsThatProduct)
{
    ASSERT_TRUE(load("sales/screens/billing/views/ProductGridView.qml", {600, 600}));
    QQuickItem *grid = one("catalogueGrid");
    ASSERT_TRUE(grid);
    const auto tea = std::find_if(billing->catalogue()->products().begin(), billing->catalogue()->products().end(),
                                  [](const ProductModel &p) { return p.nameText() == "Tea"; });
    ASSERT_NE(tea, billing->catalogue()->products().end());
    QMetaObject::invokeMethod(grid, "productTapped", Q_ARG(QVariant, QVariant::fromValue(*tea)));
    // The line may be added after the signal has returned, so the order is polled rather than read
    // at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return billing->lines()->items().size() == 1; }));
    EXPECT_EQ(billing->lines()->items().first().nameText(), "Tea");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}


// --- order lines ---

QList<ProductModel> kitchenOrder()
{
    // One line for each kitchen status. Tea comes to 2 x 10.00 + 1.80 = 21.80, with the tax
    // counted once for the line; Soup is 5.00 but cancelled; Rice is 1.25 kg x 80.00 = 100.00. The
    // tests below rely on these figures and on this order.
    return {product(R"({"id": "p1", "name": "Tea", "price": 10.0, "tax": 1.8, "quantity": 2, "kot_send_status": "sent"})"),
            product(R"({"id": "p2", "name": "Soup", "price": 5.0, "tax": 0.0, "quantity": 1,
                     "kot_send_status": "cancelled"})"),
            product(R"({"id": "p3", "name": "Rice", "price": 80.0, "tax": 0.0, "metadata": {"unit": "kg"},
                     "weight": 1.25, "kot_send_status": "notSent"})")};
}

TEST_F(SalesPanels, LinesShowAmountsAndTotalsWithTax)
{
    billing->loadOrderItems(kitchenOrder());
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    const auto cells = all("lineCells");
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cellTexts(cells[0]), (QStringList{"Tea", "2", "10.00", "1.80", "21.80"}));
    // A weighed line shows its weight with three decimals and its unit in place of a count, and
    // its total is the weight times the price.
    EXPECT_EQ(cellTexts(cells[2]), (QStringList{"Rice", "1.250 kg", "80.00", "0.00", "100.00"}));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// An action row exists for each line, but is shown only for the selected one, so the test selects
// each line in turn before looking at its keys.
TEST_F(SalesPanels, LineActionsFollowTheKitchenStatus)
{
    billing->till()->setKOTEnable(true);
    billing->loadOrderItems(kitchenOrder());
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    const auto lines = all("lineActions");
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(shown(lines[0])); // nothing selected

    struct Case { int index; bool note; bool reMeasure; const char *status; bool struck; };
    // Notes and edits are offered only while the line has not gone to the kitchen. Measuring again
    // is offered on Rice, the line with a weight, and only the cancelled line is struck through.
    // Removing stays possible in all three.
    const Case cases[] = {{0, false, false, "sent", false}, {1, false, false, "cancelled", true},
                          {2, true, true, "notSent", false}};
    for (const Case &c : cases) {
        billing->lines()->setSelectedIndex(c.index);
        settle();
        // Looked up again after the selection moved, not taken from the list read at the start.
        QQuickItem *actions = all("lineActions")[c.index];
        EXPECT_TRUE(shown(actions)) << c.index;
        EXPECT_EQ(shown(under(actions, "noteButton").value(0)), c.note) << c.index;
        EXPECT_EQ(shown(under(actions, "editButton").value(0)), c.note) << c.index;
        EXPECT_EQ(shown(under(actions, "reMeasureButton").value(0)), c.reMeasure) << c.index;
        EXPECT_TRUE(shown(under(actions, "removeButton").value(0))) << c.index;
        QQuickItem *status = under(actions, "kotStatus").value(0);
        EXPECT_EQ(text(status), QStringLiteral("KOT: ") + c.status) << c.index;
        // The strike belongs to the line's cells; the status label stays plain even on the
        // cancelled line.
        EXPECT_FALSE(status && status->property("font").value<QFont>().strikeOut()) << c.index;
        EXPECT_EQ(all("lineCells")[c.index]->property("struck").toBool(), c.struck) << c.index;
    }

    // Without kitchen tickets every line is plain and every action is offered.
    billing->till()->setKOTEnable(false);
    billing->lines()->setSelectedIndex(0);
    settle();
    QQuickItem *actions = all("lineActions")[0];
    EXPECT_FALSE(shown(under(actions, "kotStatus").value(0)));
    EXPECT_TRUE(shown(under(actions, "noteButton").value(0)));
    // Soup is still marked as cancelled in the data, but with kitchen tickets off its cells are no
    // longer struck.
    EXPECT_FALSE(all("lineCells")[1]->property("struck").toBool());
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, RemovingASelectedLineClearsTheSelection)
{
    billing->loadOrderItems(kitchenOrder());
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    billing->lines()->setSelectedIndex(1);
    settle();
    // The key is activated on the line's own row, so the removal goes through the panel and not
    // through a direct call to the controller.
    QQuickItem *remove = under(all("lineActions")[1], "removeButton").value(0);
    ASSERT_TRUE(remove);
    QMetaObject::invokeMethod(remove, "activate");
    settle();
    EXPECT_EQ(billing->lines()->items().size(), 2) << "the key removes the line itself";
    // -1 stands for no selection. Were the index left at 1, it would now point at Rice, which has
    // moved up into the removed line's place.
    EXPECT_EQ(billing->lines()->selectedIndex(), -1);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The note a line's note key opens is saved on that line.
TEST_F(SalesPanels, TheLineNoteDialogSavesTheNoteOnItsLine)
{
    billing->loadOrderItems(kitchenOrder());
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    billing->lines()->setSelectedIndex(2);
    settle();
    QQuickItem *note = under(all("lineActions")[2], "noteButton").value(0);
    ASSERT_TRUE(note);
    QMetaObject::invokeMethod(note, "activate");
    settle();
    // A popup's content is shown in the window's overlay and not inside the panel's visual tree,
    // so the lookup by visual children would miss it. This search follows object ownership
    // instead.
    auto *field = panel->findChild<QQuickItem *>(QStringLiteral("noteField"));
    ASSERT_TRUE(field);
    // Climbs the owners of the field up to the dialog itself, since accepting is the dialog's
    // method. The loop ends with null if there is none.
    QObject *dialog = field->parent();
    while (dialog && !dialog->inherits("QQuickDialog"))
        dialog = dialog->parent();
    ASSERT_TRUE(dialog);
    const QString typed = QStringLiteral("no salt");
    field->setProperty("text", typed);
    QMetaObject::invokeMethod(dialog, "accept");
    // Waits for the note to reach the third line; the check after it makes sure that it did not
    // land on the first line as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return billing->lines()->items()[2].noteText() == typed; }));
    EXPECT_NE(billing->lines()->items()[0].noteText(), typed);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, TheListGlidesToTheLineJustAdded)
{
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {600, 300}));
    for (const char *code : {"100", "12", "2001", "300"})
        addByCode(code);
    // Each pass loads the present lines plus one more copy of the first, twelve times, so the list
    // grows taller than the 300-high panel.
    for (int i = 0; i < 12; ++i)
        billing->loadOrderItems(billing->lines()->items() + QList<ProductModel>{billing->lines()->items().first()});
    addByCode("12");
    QQuickItem *list = one("orderLines");
    ASSERT_TRUE(list);
    // With nothing to scroll, the position and the bottom would both be 0 and the wait below would
    // pass without any movement.
    ASSERT_GT(list->property("bottomY").toDouble(), 0);
    // The list moves over time, so its position is polled for up to two seconds. Less than one
    // pixel counts as arrived, because the positions are fractional numbers.
    EXPECT_TRUE(QTest::qWaitFor([list] {
        return qAbs(list->property("contentY").toDouble() - list->property("bottomY").toDouble()) < 1;
    }, 2000));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, EditingOrRemovingALineKeepsTheOtherTilesTheScrollAndTheSelection)
{
    QList<ProductModel> lines;
    // All thirty lines hold the same product and differ only in their line ids, line-0 to line-29,
    // so a tile can be matched to its line by that id alone.
    for (int i = 0; i < 30; ++i)
        lines.append(product(R"({"id": "p1", "name": "Tea", "price": 10.0, "quantity": 1})")
                         .copyWith({.lineId = QStringLiteral("line-%1").arg(i)}));
    billing->loadOrderItems(lines);
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {600, 300}));
    QQuickItem *list = one("orderLines");
    ASSERT_TRUE(list);
    // The position set next must be within reach: a list with less than 200 to scroll could not
    // stay there.
    ASSERT_GT(list->property("bottomY").toDouble(), 200);
    list->setProperty("contentY", 200.0);
    billing->lines()->setSelectedIndex(12);
    settle();
    // These are the tile items themselves, so comparing the lists later compares identity, not
    // content. All 30 exist, even those out of view, which lets a line's index serve as the tile's
    // index.
    const QList<QQuickItem *> tilesBefore = all("lineCells");
    ASSERT_EQ(tilesBefore.size(), 30);

    // The selected line's quantity typed on the keypad.
    for (const char *key : {"3", "*"})
        billing->onButtonPressed(QString::fromLatin1(key));
    settle();
    EXPECT_EQ(all("lineCells"), tilesBefore) << "no tile is made again";
    EXPECT_EQ(cellTexts(tilesBefore[12]).value(1), "3");
    EXPECT_EQ(cellTexts(tilesBefore[11]).value(1), "1");
    EXPECT_EQ(list->property("contentY").toDouble(), 200.0);
    EXPECT_EQ(billing->lines()->selectedIndex(), 12);
    EXPECT_TRUE(under(all("lineActions")[12], "removeButton").value(0)->isVisible()) << "its actions stay open";

    // A line further down goes; the tiles above it and the view stay.
    billing->edits()->removeItemAt(25);
    settle();
    // The expected tiles are the old ones with only number 25 taken out, so the remaining 29 must
    // be the same items in the same order.
    QList<QQuickItem *> expected = tilesBefore;
    expected.removeAt(25);
    EXPECT_EQ(all("lineCells"), expected);
    EXPECT_EQ(list->property("contentY").toDouble(), 200.0);
    EXPECT_EQ(billing->lines()->selectedIndex(), 12);
    EXPECT_EQ(one("itemsRow")->property("value").toString(), "29");
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The limit is on the panel's height: 600 shows the block and exactly 200 hides it. The order
// starts empty, so the zero state is checked before the lines are loaded.
TEST_F(SalesPanels, TheTotalsBlockNeedsMoreThan200AndShowsTheSaleFigures)
{
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    QQuickItem *totals = one("orderTotals");
    ASSERT_TRUE(totals);
    EXPECT_TRUE(shown(totals));
    EXPECT_FALSE(shown(one("refundRow")));
    EXPECT_EQ(one("itemsRow")->property("value").toString(), "0");
    EXPECT_TRUE(one("discountRow")->property("value").toString().startsWith("- "));

    billing->loadOrderItems(kitchenOrder());
    settle();
    EXPECT_EQ(one("itemsRow")->property("value").toString(), "3");
    // Tea at 21.80 and Rice at 100.00 make 121.80. The cancelled Soup adds nothing to the amount
    // due, though the row above still counts it among the 3 items.
    EXPECT_TRUE(text(one("amountDue")).contains("121.80")) << text(one("amountDue")).toStdString();

    resize({800, 200});
    // Asks the item found at the start, so the block has to be hidden at this height and not
    // destroyed.
    EXPECT_FALSE(shown(totals));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// --- keypad and buttons ---

TEST_F(SalesPanels, KeypadKeysShowTheirFacesAndTheStoreSymbol)
{
    ASSERT_TRUE(load("sales/screens/billing/views/NumericView.qml", {249, 330}));
    QStringList faces, keys;
    // Collects the keys in the order of the visual tree, which is their order on the keypad. Only
    // items that have a key string are taken; the others are just walked through.
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->property("keyString").isValid()) {
                keys << child->property("keyString").toString();
                faces << child->property("face").toString();
            }
            walk(child);
        }
    };
    walk(panel);
    const QString symbol = StoreFormat().currencySymbol();
    // The key strings are fixed codes that the controller gets, so the price key keeps its rupee
    // sign in any store; only its face follows the store's symbol. In the same way ESCAPE is drawn
    // as C.
    EXPECT_EQ(keys, (QStringList{"ESCAPE", "\u20B9", "%", "7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".",
                                 "\u232B"}));
    EXPECT_EQ(faces, (QStringList{"C", symbol, "%", "7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "\u232B"}));
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// A change of the store's currency (another store's settings, or the localisation
// screen) reaches every figure already shown, the discount's and the price key's too,
// not only the ones whose amount moves afterwards.
TEST_F(SalesPanels, EveryFigureFollowsTheStoresCurrencyWhenItChanges)
{
    auto *localisation = ControllerRegistry::instance().put(new LocalisationController, true);
    // The suites after this one in the process find the registry as it was.
    const std::unique_ptr<void, void (*)(void *)> unregister(
        localisation, [](void *) { ControllerRegistry::instance().remove<LocalisationController>(); });
    // The countries are loaded first, because the changes below pick one of them by its code.
    awaitTask(localisation->loadCountries());
    localisation->onCountryChanged(QStringLiteral("IN"));
    addByCode("100");
    ASSERT_TRUE(load("sales/screens/billing/views/OrderItemsSection.qml", {800, 600}));
    QQuickItem *keys = nullptr;
    {
        // Made by hand, because the fixture's load would replace the order panel, and both have to
        // be on show when the currency changes. The keypad outlives the component that made it.
        QQmlComponent component(&engine);
        component.loadUrl(QUrl(moduleFileUrl(QStringLiteral("sales/screens/billing/views/NumericView.qml"))));
        keys = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue(billing.get())}}));
        ASSERT_TRUE(keys) << component.errorString().toStdString();
        keys->setParentItem(window.contentItem());
    }
    // Finds the price key by its fixed key string and returns the face drawn on it. An empty
    // result means that this branch does not hold the key, and the search goes on with the next
    // one.
    const std::function<QString(QQuickItem *)> priceKeyFace = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (child->property("keyString").toString() == QStringLiteral("\u20B9"))
                return child->property("face").toString();
            if (const QString face = priceKeyFace(child); !face.isEmpty())
                return face;
        }
        return QString();
    };
    const struct
    {
        const char *country;
        QString symbol;
    } stores[] = {{"IN", QStringLiteral("\u20B9")}, {"SA", QStringLiteral("ر.س.")}, {"IN", QStringLiteral("\u20B9")}};
    // India, Saudi Arabia and India again: the last step shows that the figures also change back,
    // and do not just take the first new symbol.
    for (const auto &store : stores) {
        SCOPED_TRACE(store.country);
        localisation->onCountryChanged(QString::fromLatin1(store.country));
        settle();
        // Read as drawn: the marks that keep an amount left to right take no room.
        const auto shownText = [](QString value) { return value.remove(QChar(0x200E)).remove(QChar(0x200F)); };
        EXPECT_TRUE(shownText(text(one("amountDue"))).startsWith(store.symbol)) << text(one("amountDue")).toStdString();
        // The discount is 0.00 throughout, so its text can change only because the currency did,
        // not because an amount moved.
        EXPECT_EQ(shownText(one("discountRow")->property("value").toString()),
                  QStringLiteral("- ") + store.symbol + QStringLiteral("0.00"));
        EXPECT_TRUE(shownText(one("taxRow")->property("value").toString()).startsWith(store.symbol));
        // The discount's sign stays before the amount, whatever the symbol's script.
        EXPECT_TRUE(one("discountRow")->property("value").toString().startsWith(QStringLiteral("- \u200E")));
        EXPECT_EQ(priceKeyFace(keys), store.symbol);
    }
    // The fixture knows only its own panel, so the keypad is deleted here, while the controller it
    // is bound to still exists.
    delete keys;
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, KitchenTicketButtonStates)
{
    ASSERT_TRUE(load("sales/screens/billing/views/KOTButtonFace.qml", {120, 40}));
    // The signal is declared in QML and has no C++ member to point to, so the spy connects to it
    // by its signature.
    QSignalSpy sends(panel, SIGNAL(sendRequested()));
    struct Case { bool canSend; bool printing; bool enabled; bool spinner; int sendsAfterClick; };
    // Nothing to send: disabled. Ready: a click sends once. Printing: still enabled and with the
    // spinner, but a click sends nothing, so a ticket is not sent twice.
    const Case cases[] = {{false, false, false, false, 0}, {true, false, true, false, 1}, {true, true, true, true, 0}};
    for (const Case &c : cases) {
        sends.clear();
        panel->setProperty("canSend", c.canSend);
        panel->setProperty("printing", c.printing);
        settle();
        EXPECT_EQ(panel->isEnabled(), c.enabled);
        EXPECT_EQ(shown(one("kotSpinner")), c.spinner);
        // Raising the clicked signal directly would get past the disabled state, which stops only
        // real input, so it is raised only when the button is enabled.
        if (panel->isEnabled())
            QMetaObject::invokeMethod(panel, "clicked");
        EXPECT_EQ(sends.size(), c.sendsAfterClick);
    }
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(SalesPanels, AnIconButtonWithoutAnActionIgnoresTaps)
{
    ASSERT_TRUE(load("sales/screens/billing/views/IconButton.qml", {36, 36}));
    // No action has been set yet, so this tap must do nothing; an attempt to call the missing
    // function would show up among the problems at the end.
    QMetaObject::invokeMethod(panel, "activate");

    QJSValue counter = engine.newObject();
    counter.setProperty("taps", 0);
    // The outer function binds the counter and returns the action itself. Script objects are
    // shared by reference, so the taps counted in the script can be read from here.
    const QJSValue action = engine.evaluate("(function (c) { return function () { c.taps += 1 } })").call({counter});
    panel->setProperty("action", QVariant::fromValue(action));
    QMetaObject::invokeMethod(panel, "activate");
    // Exactly 1: the tap before the action was set is neither counted nor made up for later.
    EXPECT_EQ(counter.property("taps").toInt(), 1);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
