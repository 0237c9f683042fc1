// The price-list, portion-type and category screens against a real local
// backend: their editors' refusals, deletion without a reload, the debounced
// search and the local category search.
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/messenger.h"
#include "catalogue/screens/categories/controllers/categories_controller.h"
#include "catalogue/screens/create_cetegory/controllers/create_cetegory_controller.h"
#include "catalogue/screens/create_price_list/controllers/create_price_list_controller.h"
#include "catalogue/screens/create_product_portion/controllers/create_product_portion_controller.h"
#include "catalogue/screens/price_list/controllers/price_list_controller.h"
#include "catalogue/screens/product_portions/controllers/product_portions_controller.h"
#include "names/name_rule.h"
#include "support/signed_in_member.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Runs the price-list, portion-type and category controllers against the backend that
// SignedInMemberFixture provides, then compares what they show with the rows read back through
// SQL. A test seeds rows, lets a controller load or save by awaiting its task or by running the
// event loop, and checks its errors, its rows and the current route. A successful save is
// recognised by the route returning from /editor to /list, so a test that saves from an editor and
// checks the route opens both first. Router and Messenger are shared instances that outlive a
// test, which is why routes, dialog answers and message history are reset.
class CatalogueTables : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        // The tests compare paths and never look at a page, so one placeholder view serves both
        // routes.
        Router::instance().setRoutes({RouteEntry{"/list", nullptr, "widgets/PlaceholderView.qml", {}},
                                      RouteEntry{"/editor", nullptr, "widgets/PlaceholderView.qml", {}}});
    }

    void TearDown() override
    {
        // The shared instances are cleaned before the base fixture goes down, in the reverse order
        // of SetUp, so no route or dialog answer reaches the next test.
        Router::instance().reset();
        Messenger::instance().setDialogAnswerer({});
        SignedInMemberFixture::TearDown();
    }

    // The editor's route is open over its list while it saves.
    void openEditorRoute()
    {
        // Starting again from /list drops whatever the previous case left open; a refused save
        // stays on /editor, and without this the editors would pile up in a loop.
        Router::instance().offAll("/list");
        Router::instance().push("/editor");
    }

    // Gives the titles in the order shown, after filtering. A row without a title appears as "-",
    // so it still counts in a comparison instead of vanishing.
    static QStringList titles(CatalogueTableController &list)
    {
        QStringList shown;
        for (const CatalogueRow &row : list.shownRows()->rows())
            shown.append(row.title.value_or(QStringLiteral("-")));
        return shown;
    }
};

// Takes both editors through the same saveRow() path. A value the form refuses lands in
// requiredErrors(), while a clash with a stored row lands in codeError() or titleError(), and the
// cases keep these apart.
TEST_F(CatalogueTables, EditorsRefuseWhatTheStoreAlreadyHasOrIsBlank)
{
    insert("price_lists", Json::array({{{"code", "STD"}, {"name", "Standard"}}}));
    insert("portion_types", Json::array({{{"code", "LRG"}, {"label", "Large"}, {"print_label", "L"}}}));
    struct Case
    {
        const char *name;
        bool portion;
        QString code, title, printLabel;
        QString codeError, titleError;
        QStringList required; // fields the form itself refuses
        bool saved;
    };
    // The cases share one backend and their order matters: WKD and HUG are used by refused saves
    // first and stored by the last case of their kind. Moved up, those saves would make the later
    // refusals clash on the code too. "STANDARD" against the stored "Standard" shows that
    // uniqueness ignores case, and a name made of zero-width or filler characters counts as blank.
    const std::vector<Case> cases = {
        {"price list: duplicate code", false, "STD", "Weekend", "", "This code is already in use.", "", {}, false},
        {"price list: duplicate name", false, "WKD", "Standard", "", "", "This name is already in use.", {}, false},
        {"price list: blank code and name", false, "", "", "", "", "", {"code", "title"}, false},
        {"price list: the name in another case", false, "WK2", "STANDARD", "", "", "This name is already in use.", {},
         false},
        {"price list: invisible characters for a name", false, "WK3", "\u200B\u3164\u2800", "", "", "", {"title"}, false},
        {"price list: a name longer than a price list takes", false, "WK4", QString(51, u'P'), "", "", "", {"title"},
         false},
        {"price list: a new one", false, " WKD ", " Weekend ", "", "", "", {}, true},
        {"portion: duplicate code", true, "LRG", "Huge", "H", "This code is already in use.", "", {}, false},
        {"portion: duplicate label", true, "HUG", "Large", "H", "", "This label is already in use.", {}, false},
        {"portion: blank print label", true, "HUG", "Huge", "", "", "", {"printLabel"}, false},
        {"portion: the label in another case", true, "HG2", "LARGE", "H", "", "This label is already in use.", {}, false},
        {"portion: a label longer than a portion type takes", true, "HG3", QString(31, u'L'), "H", "", "", {"title"},
         false},
        {"portion: a new one", true, "HUG", "Huge", "H", "", "", {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openEditorRoute();
        // Held by the shared base type, so everything after the construction is the same for both
        // editors.
        std::unique_ptr<CatalogueEditorController> editor;
        if (c.portion) {
            // An empty QVariant opens the editor for a new row; passing a loaded record makes it
            // edit that row. The print label is set here because it has to go through the concrete
            // type, before the pointer is moved to the base.
            auto portion = std::make_unique<CreateProductPortionController>(ProductPortionServices(*client), QVariant());
            portion->setPrintLabel(c.printLabel);
            editor = std::move(portion);
        } else {
            editor = std::make_unique<CreatePriceListController>(PriceListServices(*client), QVariant());
        }
        editor->setCode(c.code);
        editor->setTitle(c.title);
        // Without this, the message of an earlier successful case would still be in the history
        // and a refused save would look announced.
        Messenger::instance().clearHistory();
        awaitTask(editor->saveRow());
        EXPECT_EQ(Messenger::instance().history().contains(trKey(c.portion ? "portion_saved" : "price_list_saved")), c.saved);
        EXPECT_EQ(editor->codeError(), c.codeError);
        EXPECT_EQ(editor->titleError(), c.titleError);
        // The expected list has to name the fields in the order keys() gives them, so "code"
        // stands before "title".
        EXPECT_EQ(editor->requiredErrors().keys(), c.required);
        // The flag must fall after a refusal as well, not just after a save.
        EXPECT_FALSE(editor->isSaving());
        // Compares two booleans: a saved case must have gone back to the list, a refused one must
        // still be on the editor.
        EXPECT_EQ(Router::instance().currentPath() == "/list", c.saved);
    }
    // Saved trimmed; a new portion type sorts first and is active.
    EXPECT_EQ(backend.sql("SELECT code, name FROM price_lists WHERE store_id = ? AND code = 'WKD'", {member.storeId})
                  .at(0)["name"],
              "Weekend");
    const auto huge = backend.sql("SELECT sort_order, active FROM portion_types WHERE code = 'HUG'");
    // Stops the test here if the row is missing, since the next lines index into the result.
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_EQ(huge[0]["sort_order"], 0);
    EXPECT_EQ(huge[0]["active"], 1);
}

// Sort order 4 and an inactive flag differ from what a new portion type gets, 0 and active, so an
// edit that fell back to those values would show in the stored row.
TEST_F(CatalogueTables, EditingAPortionKeepsItsSortOrderAndActiveFlag)
{
    insert("portion_types",
           Json::array({{{"code", "SML"}, {"label", "Small"}, {"print_label", "S"}, {"sort_order", 4}, {"active", false}}}));
    ProductPortionsController list{ProductPortionServices(*client)};
    awaitTask(list.fetchPortions());
    ASSERT_EQ(list.allRows().size(), 1);
    openEditorRoute();
    // The editor starts from the record of the loaded row, so the list has to be fetched first.
    CreateProductPortionController editor{ProductPortionServices(*client), list.allRows().first().record};
    EXPECT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.code(), "SML");
    EXPECT_EQ(editor.printLabel(), "S");
    editor.setTitle(QStringLiteral("Petite"));
    awaitTask(editor.savePortion());
    const auto rows = backend.sql("SELECT label, sort_order, active FROM portion_types WHERE code = 'SML'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["label"], "Petite");
    EXPECT_EQ(rows[0]["sort_order"], 4);
    EXPECT_EQ(rows[0]["active"], 0);
}

// Gamma is stored after the list was loaded. If deleteRow() fetched again, Gamma would appear next
// to Beta, so its absence shows that the row was dropped locally.
TEST_F(CatalogueTables, DeleteDropsTheRowWithoutAReload)
{
    insert("price_lists", Json::array({{{"code", "A"}, {"name", "Alpha"}}, {{"code", "B"}, {"name", "Beta"}}}));
    PriceListController list{PriceListServices(*client)};
    awaitTask(list.fetchPriceLists());
    ASSERT_EQ(titles(list), (QStringList{"Alpha", "Beta"}));
    // A row added behind the screen's back shows only after a reload.
    insert("price_lists", Json::array({{{"code", "C"}, {"name", "Gamma"}}}));
    awaitTask(list.deleteRow(list.allRows().first().id));
    EXPECT_EQ(titles(list), QStringList{"Beta"});
    // Three rows were stored and Alpha is gone, which leaves Beta and Gamma: the delete reached
    // the backend and not just the screen.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM price_lists WHERE store_id = ?", {member.storeId})[0]["n"], 2);

    // A refused delete keeps the row.
    backend.setRequestFailure("DELETE", QStringLiteral("/rest/v1/price_lists"));
    // Beta is now the first row, and this time the backend refuses its DELETE.
    awaitTask(list.deleteRow(list.allRows().first().id));
    backend.setRequestFailure({});
    EXPECT_EQ(titles(list), QStringList{"Beta"});
}

// A search has two stages: the loaded rows are filtered immediately, then a delayed query fetches
// what matches in the backend.
TEST_F(CatalogueTables, TypingFiltersAtOnceAndQueriesAfterAPause)
{
    insert("price_lists", Json::array({{{"code", "A"}, {"name", "Weekday"}}, {{"code", "B"}, {"name", "Standard"}}}));
    PriceListController list{PriceListServices(*client)};
    // The test steps through the controller's lifecycle by hand; the first load comes out of these
    // calls, with no explicit fetch.
    list.onInit();
    list.onReady();
    // Weekend may be added only once this load has ended, otherwise the first load could bring it
    // in and the immediate filter would no longer show Weekday alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.allRows().size() == 2 && !list.isLoading(); }, 10000));
    insert("price_lists", Json::array({{{"code", "C"}, {"name", "Weekend"}}}));

    list.setSearchText(QStringLiteral("WEEK"));
    EXPECT_EQ(titles(list), QStringList{"Weekday"}); // the loaded rows, at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return titles(list) == QStringList({"Weekday", "Weekend"}); }, 10000));
    EXPECT_FALSE(list.isLoading());

    // A trailing blank is trimmed for the query but not for the local filter.
    list.setSearchText(QStringLiteral("weekend "));
    // Checked before the event loop runs again, so no query can have answered yet. The local
    // filter looks for "weekend " with its blank, which no title contains.
    EXPECT_TRUE(titles(list).isEmpty());
    list.onClose();
}

// The category search works on the loaded rows, so its counts are checked without waiting. The
// editor keeps two messages apart: validationError() for what the form refuses and nameError() for
// what the backend refuses.
TEST_F(CatalogueTables, CategoriesSearchLocallyAndTheEditorChecksTheName)
{
    insert("product_categories",
           Json::array({{{"name", "Bakery"}}, {{"name", "bakehouse items"}}, {{"name", "Drinks"}}, {{"name", " Snacks"}}}));
    // The backend keeps names trimmed: " Snacks" is stored as "Snacks".
    CategoriesController list{CategoriesServices(*client)};
    awaitTask(list.fetchCategories());
    ASSERT_EQ(list.allCategories().size(), 4);
    struct Search
    {
        QString query;
        int shown;
    };
    // "BAK" finds Bakery and bakehouse items whatever the case. " i" matches inside "bakehouse
    // items", so the query keeps its leading blank, and " s" finds nothing because Snacks was
    // stored without one.
    for (const Search &s : std::vector<Search>{{"BAK", 2}, {"", 4}, {"zzz", 0}, {" i", 1}, {" s", 0}}) {
        SCOPED_TRACE(s.query.toStdString());
        list.setSearchQuery(s.query);
        EXPECT_EQ(list.categories()->count(), s.shown);
    }

    struct Save
    {
        const char *name;
        QString typed;
        QString validation, nameError;
        bool saved;
    };
    // The last two cases mark the bound from both sides: 51 letters are refused by the form and 50
    // are saved.
    const std::vector<Save> saves = {
        {"blank", "   ", "Category name is required", "", false},
        {"a name in use", "Drinks", "", "This category name is already in use.", false},
        {"a new name, sent without its blank ends", "  Fruit\u200B ", "", "", true},
        {"invisible characters alone", "\u200B\u00A0\u3164", "Category name is required", "", false},
        {"one letter longer than a category takes", QString(51, u'L'), "Category name must be at most 50 characters", "",
         false},
        {"as long as a category takes", QString(50, u'M'), "", "", true},
    };
    for (const Save &s : saves) {
        SCOPED_TRACE(s.name);
        openEditorRoute();
        CreateCetegoryController editor{CategoriesServices(*client), QVariant()};
        editor.setName(s.typed);
        editor.save();
        // save() is not awaited, so the event loop runs until the editor is idle. The route is
        // then waited for separately; for a refused case that condition already holds while
        // /editor is open.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.isBusy(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.saved == (Router::instance().currentPath() == "/list"); }, 10000));
        EXPECT_EQ(editor.validationError(), s.validation);
        EXPECT_EQ(editor.nameError(), s.nameError);
        if (!s.nameError.isEmpty()) {
            editor.setName(s.typed + u'x'); // typing removes the backend's message
            EXPECT_EQ(editor.nameError(), "");
        }
        // Applies to the overlong name, cut here from 51 letters to 3. Blank names are left out
        // because their first three characters are still blank and the message would rightly stay.
        if (!s.validation.isEmpty() && !orvek::names::isBlankName(s.typed.toStdString())) {
            editor.setName(s.typed.left(3)); // the message leaves once the name is fixed
            EXPECT_EQ(editor.validationError(), "");
        }
    }
    {
        // The backend holds a name to the same bound, and its refusal says so under the field.
        openEditorRoute();
        CreateCetegoryController editor{CategoriesServices(*client), QVariant()};
        editor.setName(QString(108, u'N'));
        // Calling createCategory() directly passes by the form check in save(), so the 108 letters
        // reach the backend and the refusal arrives in nameError().
        awaitTask(editor.createCategory());
        EXPECT_EQ(editor.nameError(), "Category name must be at most 50 characters");
        EXPECT_EQ(Router::instance().currentPath(), "/editor");
    }
    // The exact match proves that both the blanks and the zero-width space around "Fruit" were
    // removed before it was stored.
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM product_categories WHERE name = 'Fruit'")[0]["n"], 1);

    // Renaming sends the trimmed name.
    awaitTask(list.fetchCategories());
    // Both iterators must come from the same container, so this relies on allCategories() handing
    // out the list itself and not a fresh copy per call.
    const auto drinks = std::find_if(list.allCategories().begin(), list.allCategories().end(),
                                     [](const CategoriesModel &c) { return c.nameText() == "Drinks"; });
    ASSERT_NE(drinks, list.allCategories().end());
    openEditorRoute();
    // Passing a loaded category puts the editor in its "Update" mode, where the empty QVariant
    // above created a new one.
    CreateCetegoryController rename{CategoriesServices(*client), QVariant::fromValue(*drinks)};
    EXPECT_EQ(rename.formMode(), "Update");
    rename.setName(QStringLiteral("  Beverages "));
    // Cleared so that only this rename can supply the message looked for below.
    Messenger::instance().clearHistory();
    awaitTask(rename.updateCategory());
    EXPECT_TRUE(Messenger::instance().history().contains(trKey("category_saved"))) << "saved without a word";
    EXPECT_EQ(backend.sql("SELECT COUNT(*) AS n FROM product_categories WHERE name = 'Beverages'")[0]["n"], 1);
}

} // namespace
} // namespace orvek::test
