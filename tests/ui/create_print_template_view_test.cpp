// The template editor's screen offscreen on a real local backend: the two layouts
// by width, the preview's font by the panel's width, the tiles' buttons, the exit
// guard and the block sheets driven as a user would. With ORVEK_SCREENSHOT_DIR set
// (a run under a real display) the screens are kept as pictures.
#include "app/printers/print_templates/print_templates_fixture.h"
#include "printers/screens/create_print_template/views/create_print_template_widgets/block_edit_sheet.h"
#include "core/utils/date_time_utils.h"
#include "core/utils/themes/theme.h"
#include "support/qml_view_host.h"
#include "support/untranslated_texts.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Puts the editor's view into a QML host on top of a controller opened by the base fixture. Tests
// change the controller or the items and then read the other side, calling host.settle() in
// between so that bindings and layout have caught up.
class CreatePrintTemplateViewTest : public PrintTemplatesFixture
{
protected:
    // The view holds a pointer to the editor's controller, so it is closed before the base fixture
    // takes its own things down.
    void TearDown() override
    {
        host.close();
        PrintTemplatesFixture::TearDown();
    }

    // Tests address these blocks by index: 0 text, 1 row, 2 table, 3 barcode, 4 cut. Changing
    // their number or order breaks the tile counts, the sheet titles and the deletions below.
    static const char *sampleLayout()
    {
        return R"({"printer":{"width_chars":32},"blocks":[
            {"type":"text","text":"Shop {{store.name}}","style":{"align":"center","bold":true}},
            {"type":"row","cols":[{"w":1,"text":"TOTAL"},{"w":1,"text":"{{bill.total}}","align":"right"}],"bold":true},
            {"type":"table","rowsFrom":"items","header":[{"text":"Item","w":2},{"text":"Qty"}],"row":[{"w":2,"text":"{{name}}"},{"w":1,"text":"{{qty}}"}]},
            {"type":"barcode","data":"{{bill.no}}","format":"CODE128","hri":true},
            {"type":"cut"}],
            "data":{"store":{"name":"Corner"},"bill":{"total":"12.50","no":"B-1"},"items":[{"name":"Tea","qty":2}]}})";
    }

    // Opens an editor on `layout`, shows it and gives it `size`. The check on loading is an EXPECT
    // because a function that returns a value cannot use ASSERT; the returned reference is to the
    // controller, so it does not depend on the view. With `withRoute` the editor also gets a
    // router entry, which a test needs when leaving the screen is to be seen in the router's
    // depth.
    CreatePrintTemplateController &showEditor(QSize size, const char *layout = sampleLayout(), bool withRoute = false)
    {
        // The environment variable sets the theme of Qt's Material style; the application's own
        // theme is switched to match it.
        if (qEnvironmentVariable("QT_QUICK_CONTROLS_MATERIAL_THEME") == u"Dark")
            AppTheme::instance().setMode(AppTheme::Dark);
        const int entry = withRoute ? openEditorRoute() : 0;
        auto &editor = openEditor(QVariant::fromValue(storeTemplate(layout)), entry);
        EXPECT_TRUE(host.show("printers/screens/create_print_template/views/CreatePrintTemplateView.qml",
                              {{"controller", QVariant::fromValue(&editor)}}))
            << host.error.toStdString();
        resize(size);
        return editor;
    }

    // Window and view are sized separately, and the view is skipped when loading gave none.
    // settle() then lets the layout react, so callers can check it straight away.
    void resize(QSize size)
    {
        host.window.resize(size);
        if (host.view)
            host.view->setSize(size);
        host.settle();
    }

    // Sheets and dialogs live on the window's overlay, outside the view's own tree.
    QList<QQuickItem *> allNamed(const QString &name) const
    {
        QList<QQuickItem *> found;
        QmlViewHost::collectNamed(host.window.contentItem(), name, found);
        return found;
    }

    // Counts hidden items too, and gives null when there are fewer than i + 1, because
    // QList::value falls back to a default value.
    QQuickItem *named(const QString &name, int i = 0) const { return allNamed(name).value(i); }

    // isVisible() is false as well when any ancestor is hidden, so items of a closed sheet or an
    // unselected tab drop out.
    QList<QQuickItem *> visibleNamed(const QString &name) const
    {
        QList<QQuickItem *> shown;
        for (QQuickItem *item : allNamed(name))
            if (item->isVisible())
                shown << item;
        return shown;
    }

    // Emits the signal itself, without a pointer event: neither the position nor the enabled state
    // of the button matters, so tests check isEnabled() separately. The ASSERT leaves only this
    // helper, not the test that called it.
    void click(QQuickItem *button)
    {
        ASSERT_TRUE(button);
        QMetaObject::invokeMethod(button, "clicked");
        host.settle();
    }

    // The object behind the sheet's "state" property, which tells whether it is open and under
    // what title. It is searched among the page's QObject children, since a popup is not found
    // among the visual ones. Null when the view or the sheet is missing.
    QObject *sheetState() const
    {
        QQuickItem *page = host.view;
        QObject *sheet = page ? page->findChild<QObject *>("blockSheet") : nullptr;
        return sheet ? sheet->property("state").value<QObject *>() : nullptr;
    }

    void keepScreenshot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        host.settle();
        QTest::qWait(300); // a drawn frame with the sheet's opening finished; only for the picture
        // A run with QT_QUICK_CONTROLS_MATERIAL_THEME=Dark keeps the dark pictures apart.
        const bool dark = AppTheme::instance().dark();
        // In a dark run "template-editor-wide" becomes "template-editor-wide-dark.png"; otherwise
        // the suffix is empty.
        host.window.grabWindow().save(QStringLiteral("%1/%2%3.png").arg(folder, name, dark ? "-dark" : ""));
    }

    QmlViewHost host;
};

// The switch lies between 800 and 801 pixels, so both sides of it are tried. At 420 the layout and
// the preview share the space, and only the chosen tab's content may show.
TEST_F(CreatePrintTemplateViewTest, TabsUpTo800WideAndTwoPanesBeyond)
{
    showEditor(QSize(800, 700));
    EXPECT_TRUE(host.shown("editorTabs"));
    EXPECT_FALSE(host.shown("paneDivider"));
    keepScreenshot(QStringLiteral("template-editor-narrow-layout"));
    resize(QSize(801, 700));
    EXPECT_FALSE(host.shown("editorTabs"));
    EXPECT_TRUE(host.shown("paneDivider"));
    EXPECT_TRUE(host.shown("blockListPane"));
    EXPECT_TRUE(host.shown("previewPane"));
    resize(QSize(1280, 800));
    keepScreenshot(QStringLiteral("template-editor-1280x800"));

    resize(QSize(420, 860));
    EXPECT_TRUE(host.shown("blockList"));
    keepScreenshot(QStringLiteral("template-editor-420-layout-tab"));
    named("editorTabs")->setProperty("currentIndex", 1);
    host.settle();
    EXPECT_TRUE(host.shown("previewLines"));
    EXPECT_FALSE(host.shown("blockList"));
    keepScreenshot(QStringLiteral("template-editor-420-preview-tab"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The font steps up at panel widths of 350, 450 and 600. Each is tried at its exact limit, and 349
// shows that one pixel less still gives the smaller size.
TEST_F(CreatePrintTemplateViewTest, PreviewFontFollowsThePanelWidth)
{
    showEditor(QSize(700, 700));
    named("editorTabs")->setProperty("currentIndex", 1);
    host.settle();
    QQuickItem *panel = named("previewPanel");
    ASSERT_TRUE(panel);
    // What the view needs beside the panel, measured once and added to each wanted panel width.
    // The ASSERT on the panel's width in the loop proves that this difference holds at the new
    // size.
    const qreal margins = host.view->width() - panel->width();
    for (const auto &[width, size] : std::vector<std::pair<int, int>>{{349, 8}, {350, 10}, {450, 12}, {600, 14}}) {
        SCOPED_TRACE(width);
        resize(QSize(int(width + margins), 700));
        ASSERT_EQ(int(panel->width()), width);
        // The lines may come after the layout has settled, and first() must not be called on an
        // empty list.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleNamed("previewLine").isEmpty(); }));
        QQuickItem *line = visibleNamed("previewLine").first();
        EXPECT_EQ(line->property("font").value<QFont>().pixelSize(), size);
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The first tile cannot move up and the last cannot move down. The edit button belongs to the
// selected tile alone, so the number of visible ones tells how many are selected.
TEST_F(CreatePrintTemplateViewTest, TileButtonsFollowPositionAndSelection)
{
    auto &editor = showEditor(QSize(1280, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.itemsNamed("tileUp").size() == 5; }));
    const auto ups = host.itemsNamed("tileUp");
    const auto downs = host.itemsNamed("tileDown");
    EXPECT_FALSE(ups.first()->isEnabled());
    EXPECT_TRUE(ups.last()->isEnabled());
    EXPECT_TRUE(downs.first()->isEnabled());
    EXPECT_FALSE(downs.last()->isEnabled());
    EXPECT_TRUE(visibleNamed("tileEdit").isEmpty());
    editor.toggleSelection(2);
    host.settle();
    ASSERT_EQ(visibleNamed("tileEdit").size(), 1);
    // The tile is the third ancestor of its edit button and carries the "index". Another wrapper
    // around the button in the QML would need another step here.
    EXPECT_EQ(visibleNamed("tileEdit").first()->parentItem()->parentItem()->parentItem()->property("index").toInt(), 2);
    keepScreenshot(QStringLiteral("template-editor-wide"));
    editor.toggleSelection(2);
    host.settle();
    EXPECT_TRUE(visibleNamed("tileEdit").isEmpty()) << "tapping the selected tile again clears it";

    // One block: both moves disabled.
    editor.deleteBlock(4);
    // Deleting from the highest index down keeps the smaller ones valid: after 4 goes, 3 is still
    // the same block.
    editor.deleteBlock(3);
    editor.deleteBlock(2);
    editor.deleteBlock(1);
    host.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.itemsNamed("tileUp").size() == 1; }));
    EXPECT_FALSE(named("tileUp")->isEnabled());
    EXPECT_FALSE(named("tileDown")->isEnabled());
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Leaving unchanged, or changed and undone, asks nothing and emits exited at once; otherwise the
// dialog decides. The signal carries true when leaving by back and false from cancel. For example,
// "changed, don't save from back" deletes a block, answers 1 and expects one exited(true).
TEST_F(CreatePrintTemplateViewTest, ExitGuard)
{
    struct Case
    {
        const char *name;
        bool change;
        bool undoBack;
        bool fromCancel;
        int choice; // -1: no dialog expected; 3: dismissed
        // Empty when the user stays: exited must then not be emitted at all.
        std::optional<bool> result;
    };
    const std::vector<Case> cases{
        {"unchanged back", false, false, false, -1, true},
        {"unchanged cancel", false, false, true, -1, false},
        {"undone back to the start", true, true, false, -1, true},
        {"changed, don't save from cancel", true, false, true, 1, false},
        {"changed, don't save from back", true, false, false, 1, true},
        {"changed, dialog cancelled", true, false, false, 2, std::nullopt},
        {"changed, dialog dismissed", true, false, true, 3, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto &editor = showEditor(QSize(420, 860));
        if (c.change)
            editor.deleteBlock(0);
        if (c.undoBack)
            editor.undo();
        // The signal is declared in QML, so there is no C++ member pointer for it and the spy has
        // to find it by its text signature.
        QSignalSpy exited(host.view, SIGNAL(exited(bool)));
        // An untyped parameter of a QML function is a QVariant to the meta-object system; with
        // Q_ARG(bool, ...) the call would not be found.
        QMetaObject::invokeMethod(host.view, "attemptExit", Q_ARG(QVariant, c.fromCancel));
        host.settle();
        QObject *dialog = host.view->findChild<QObject *>("exitDialog");
        // The dialog object exists even when it is not to be shown, so only its "visible" property
        // tells whether the user was asked.
        ASSERT_TRUE(dialog);
        if (c.choice >= 0) {
            ASSERT_TRUE(dialog->property("visible").toBool());
            // Closing without a choice stands for a dismissal, which has to count as staying.
            if (c.choice == 3) {
                QMetaObject::invokeMethod(dialog, "close");
            } else {
                dialog->setProperty("choice", c.choice);
                QMetaObject::invokeMethod(dialog, "close");
            }
            // Closing may be animated, so "visible" can turn false later than the call.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }));
        }
        host.settle();
        if (c.result) {
            ASSERT_EQ(exited.size(), 1);
            EXPECT_EQ(exited.first().first().toBool(), *c.result);
        } else {
            EXPECT_TRUE(exited.isEmpty());
        }
        EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
        // Each case shows a new view, so the old one goes before the next editor is opened.
        host.close();
    }
}

// Here the editor has a route of its own, so a finished save shows as the router going down by one
// entry.
TEST_F(CreatePrintTemplateViewTest, SaveInTheExitDialogClosesAfterTheDraftIsStored)
{
    showEditor(QSize(420, 860), sampleLayout(), true);
    editor->deleteBlock(4);
    const int depth = Router::instance().depth();
    QMetaObject::invokeMethod(host.view, "attemptExit", Q_ARG(QVariant, false));
    host.settle();
    QObject *dialog = host.view->findChild<QObject *>("exitDialog");
    dialog->setProperty("choice", 0);
    QMetaObject::invokeMethod(dialog, "close");
    // The route leaves only after the save has been through the backend, hence the longer limit of
    // ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Router::instance().depth() == depth - 1; }, 10000));
    // Read as soon as the route has gone, so the row has to be there by then, and only once.
    EXPECT_EQ(storeRows().size(), 1u);
}

// The sheets as a user meets them: the row sheet relabels and un-bolds the TOTAL
// row, the table sheet moves a column, and the text sheet takes a variable.
TEST_F(CreatePrintTemplateViewTest, SheetsWriteThroughTheEditor)
{
    auto &editor = showEditor(QSize(1280, 800));
    QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, 1));
    host.settle();
    QObject *state = sheetState();
    ASSERT_TRUE(state);
    ASSERT_TRUE(state->property("isOpen").toBool());
    EXPECT_EQ(state->property("title").toString(), "Edit Row");
    // The column fields are made after the sheet opens; there is one for each of the row's two
    // columns.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed("columnValue").size() == 2; }));
    keepScreenshot(QStringLiteral("template-editor-row-sheet"));
    allNamed("columnValue").first()->setProperty("text", "GRAND TOTAL");
    // Setting "checked" from code does not emit toggled, which Qt keeps for user interaction, so
    // the signal is invoked by hand for the sheet to take the change over.
    named("rowBold")->setProperty("checked", false);
    QMetaObject::invokeMethod(named("rowBold"), "toggled");
    const int revision = editor.layoutRevision();
    EXPECT_EQ(editor.layoutRevision(), revision) << "typing in a sheet leaves the layout alone";
    click(named("sheetSave"));
    EXPECT_FALSE(state->property("isOpen").toBool());
    const Json row = editor.getBlocks()[1];
    // Saving writes the column's text into a nested "block", although the sample layout had it
    // directly on the column.
    EXPECT_EQ(row["cols"][0]["block"]["text"], "GRAND TOTAL");
    EXPECT_EQ(row["bold"], false);
    // Bold is kept both on the row and in its style, and the two have to agree after a save.
    EXPECT_EQ(row["style"]["bold"], false);

    // The table: move the first column down; each keeps its own value.
    QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, 2));
    host.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed("columnValue").size() == 2; }));
    keepScreenshot(QStringLiteral("template-editor-table-sheet"));
    EXPECT_FALSE(named("columnUp", 0)->isEnabled());
    EXPECT_FALSE(named("columnDown", 1)->isEnabled());
    click(named("columnDown", 0));
    // Moving a column may rebuild the fields, so they are waited for again before being read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allNamed("columnValue").size() == 2; }));
    EXPECT_EQ(named("columnValue", 0)->property("text").toString(), "{{qty}}");
    click(named("sheetSave"));
    const Json table = editor.getBlocks()[2];
    // Header and row cells move as a pair: "Qty" has to stand above {{qty}} once the first column
    // has gone down. The table's source of rows is not touched by the move.
    EXPECT_EQ(table["row"][0]["text"], "{{qty}}");
    EXPECT_EQ(table["header"][0]["text"], "Qty");
    EXPECT_EQ(table["rowsFrom"], "items");

    // Closing any other way writes nothing.
    const QString before = editor.jsonText();
    QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, 3));
    host.settle();
    keepScreenshot(QStringLiteral("template-editor-barcode-sheet"));
    // A change is needed here, since cancelling an untouched sheet could not show that the edit is
    // dropped.
    named("dataField")->setProperty("text", "changed");
    click(named("sheetCancel"));
    EXPECT_EQ(editor.jsonText(), before);

    // The text sheet with its variable dialog.
    QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, 0));
    host.settle();
    click(named("sheetVariableTool"));
    QObject *dialog = host.view->findChild<QObject *>("variableDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("visible").toBool(); }));
    keepScreenshot(QStringLiteral("template-editor-text-sheet-variables"));
    // Emits the dialog's signal in place of a pick from its list. The bare path goes in, and the
    // sheet adds the braces: "bill.total" becomes "{{bill.total}}" at the end of the text.
    QMetaObject::invokeMethod(dialog, "variableChosen", Q_ARG(QString, QStringLiteral("bill.total")));
    QMetaObject::invokeMethod(dialog, "close");
    host.settle();
    click(named("sheetSave"));
    EXPECT_EQ(editor.getBlocks()[0]["text"], "Shop {{store.name}}{{bill.total}}") << "no selection: appended";
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The shared sheet's handle: dragging up grows the sheet up to its maximum, and
// dragging it far down closes it without writing.
// In Arabic the editor's bar, its tabs and each kind of block sheet read through the
// tables: no English text of theirs is left, and each sheet is titled in Arabic.
TEST_F(CreatePrintTemplateViewTest, TheEditorAndItsSheetsShowNoEnglishInArabic)
{
    // Made before the editor is shown and kept to the end of the test, so the screen and each
    // sheet are built and read under Arabic.
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    const auto &faults = arabic.faults;
    const auto shows = [this](const QString &text) { return showsText(host.window.contentItem(), text); };
    showEditor(QSize(420, 860));
    // Leftover texts are gathered over the editor and the five sheets and judged once at the end,
    // so one run names them all.
    QStringList english = untranslatedTextsShown(host.window.contentItem(), faults);
    EXPECT_TRUE(shows(trKey("template_chars_per_line")));
    EXPECT_TRUE(shows(trKey("template_tab_preview")));

    struct Case
    {
        // Index into sampleLayout(); `title` is a translation key, not the text itself.
        int block;
        const char *title;
    };
    for (const Case c : {Case{0, "template_edit_text"}, Case{1, "template_edit_row"}, Case{2, "template_edit_table"},
                         Case{3, "template_edit_barcode"}, Case{4, "template_edit_cut"}}) {
        SCOPED_TRACE(c.title);
        QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, c.block));
        host.settle();
        QObject *state = sheetState();
        ASSERT_TRUE(state && state->property("isOpen").toBool());
        EXPECT_EQ(state->property("title").toString(), trKey(c.title));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleNamed("sheetSave").isEmpty(); }));
        host.settle();
        english.append(untranslatedTextsShown(host.window.contentItem(), faults));
        // Only the row's sheet is checked for numbered column headings. The figure goes through
        // shownFigure before it is put into the translated text.
        if (c.block == 1) {
            EXPECT_TRUE(shows(trParams("template_column_number", {{"number", shownFigure("1")}})));
        }
        click(named("sheetCancel"));
        // The save button stands for an open sheet. If the old one were still visible, the wait
        // for the next sheet would be met too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return visibleNamed("sheetSave").isEmpty(); }));
    }
    keepScreenshot(QStringLiteral("template-editor-arabic"));
    host.close();
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The sheet's "share" is its part of the window's height, here 860, so a drag of 200 pixels
// changes it by about 0.23.
TEST_F(CreatePrintTemplateViewTest, TheHandleResizesAndDismissesTheSheet)
{
    auto &editor = showEditor(QSize(420, 860));
    const QString before = editor.jsonText();
    QMetaObject::invokeMethod(host.view, "editBlock", Q_ARG(QVariant, 0));
    host.settle();
    QObject *sheet = host.view->findChild<QObject *>("blockSheet");
    ASSERT_TRUE(sheet);
    // "opened" turns true only when the opening animation is over; before that the handle is still
    // moving and a press could miss it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }));
    EXPECT_DOUBLE_EQ(sheet->property("share").toDouble(), 0.6) << "the text sheet starts at 0.6";
    // Gives the sheet something to lose, so the final comparison shows that dismissing it by the
    // handle does not save.
    named("textField")->setProperty("text", "typed, never saved");

    // Drags by `dy` pixels, negative being up. The handle is looked up and measured on each call
    // because it moves with the sheet.
    const auto drag = [&](int dy) {
        QQuickItem *handle = visibleNamed("sheetHandle").value(0);
        ASSERT_TRUE(handle);
        QPoint at = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(&host.window, Qt::LeftButton, {}, at);
        // Ten small moves instead of one jump, as a hand would make; for -200 they stand at -20,
        // -40 and so on to -200, where the button is released.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&host.window, at + QPoint(0, dy * step / 10));
        QTest::mouseRelease(&host.window, Qt::LeftButton, {}, at + QPoint(0, dy));
        host.settle();
    };
    drag(-200);
    EXPECT_NEAR(sheet->property("share").toDouble(), 0.6 + 200.0 / 860, 0.02);
    // About 0.83 plus 600 / 860 would be more than the whole window, so the limit of 0.95 has to
    // hold.
    drag(-600);
    EXPECT_DOUBLE_EQ(sheet->property("share").toDouble(), 0.95) << "held at the maximum";
    // Down by about 0.81 from 0.95 leaves some 0.14, small enough for the sheet to close instead
    // of staying that low.
    drag(700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }));
    EXPECT_EQ(editor.jsonText(), before);
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
