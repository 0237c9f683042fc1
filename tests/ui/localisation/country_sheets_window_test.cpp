// The country sheets in the application's window at the sizes shops run it: the list
// stands on the window under the search field, scrolls, and shows the field's
// country marked.
#include "store/controllers/localisation_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "store/country_picker/country_picker_helper.h"
#include "ui/signin/shell_fixture.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

namespace orvek::test {
namespace {

// Walks the tree of visual children depth first, so it also finds list rows, which need not be
// QObject children of the item that shows them. Returns null if nothing matches or the root is
// null.
QQuickItem *shownItemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    // isVisible() also takes the ancestors into account, so an item of this name inside a hidden
    // page is passed over and the search goes on.
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = shownItemNamed(child, name))
            return found;
    return nullptr;
}

// Each test runs once per window size. The parameter is the size, which SetUp() applies and snap()
// puts into the picture's name.
class CountrySheetsInAWindow : public ShellFixture, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because it provides the window. The resize precedes the
        // route, so the page is laid out at the tested size from the start.
        ShellFixture::SetUp();
        window()->resize(GetParam());
        Router::instance().offAll("/register");
        settle();
    }

    QQuickItem *shown(const QString &name) const { return shownItemNamed(window()->contentItem(), name); }

    // The list is on the window below its search field, tall enough for several rows,
    // and moves when scrolled.
    void expectUsableList(const QString &listName, const QString &searchName)
    {
        QQuickItem *list = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const QObject *sheet = window()->findChild<QObject *>(QStringLiteral("messageSheet"));
            // Looked up again at every poll, because the list may appear only while the sheet is
            // opening. The pointer used below is the one from the last, successful poll.
            list = shown(listName);
            return sheet && sheet->property("opened").toBool() && list && list->property("count").toInt() > 20
                && shown(searchName);
        })) << "the sheet never opened with its list";
        settle();
        // The list and the field have different parents, so both are mapped to the scene before
        // their edges can be compared.
        const QRectF onWindow = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF search = shown(searchName)->mapRectToScene(QRectF(0, 0, shown(searchName)->width(),
                                                                        shown(searchName)->height()));
        EXPECT_GE(onWindow.top(), search.bottom());
        // Half a pixel is allowed for rounding in the layout.
        EXPECT_LE(onWindow.bottom(), window()->height() + 0.5);
        EXPECT_GE(onWindow.height(), 4 * 48) << "fewer than four rows fit";
        // A list that showed all its rows at once could not move, so a larger contentY proves that
        // it really scrolls.
        const qreal before = list->property("contentY").toReal();
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        EXPECT_GT(list->property("contentY").toReal(), before);
    }

    void snap(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        settle();
        window()->grabWindow().save(QDir(folder).filePath(
            QStringLiteral("%1-%2x%3.png").arg(name).arg(GetParam().width()).arg(GetParam().height())));
    }

    // Closes the sheet whose list this is the way a tap on a row would.
    void closeSheetOf(const QString &listName)
    {
        QQuickItem *list = shown(listName);
        ASSERT_TRUE(list);
        QQuickItem *sheet = list->parentItem();
        // Climbs from the list to the nearest ancestor with a done(QVariant) signal;
        // indexOfSignal() gives -1 for an item without one.
        while (sheet && sheet->metaObject()->indexOfSignal("done(QVariant)") < 0)
            sheet = sheet->parentItem();
        ASSERT_TRUE(sheet);
        // An empty value closes the sheet without choosing a country.
        QMetaObject::invokeMethod(sheet, "done", Q_ARG(QVariant, QVariant()));
    }
};

TEST_P(CountrySheetsInAWindow, PhonePickerListsCountriesWithTheDialCodesCountryMarked)
{
    // The result is pending while the sheet is open and becomes ready only after closeSheetOf(),
    // which the last check waits for.
    auto picked = showCountryPickerBottomSheet(QStringLiteral("+966"), QString());
    expectUsableList("countryList", "countrySearchField");
    auto *picker = ControllerRegistry::instance().find<CountryPickerController>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->selectedIso(), "SA");
    QQuickItem *list = shown("countryList");
    EXPECT_EQ(list->property("currentIndex").toInt(), picker->selectedRow());
    // The usability check left the list scrolled to its end, and a list view only keeps rows near
    // the visible part. Mode 1 centres the marked row, so that it exists and can be found.
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, picker->selectedRow()), Q_ARG(int, 1));
    settle();
    QQuickItem *row = shown("countryRow_SA");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->property("highlighted").toBool());
    snap("country-picker");
    closeSheetOf("countryList");
    EXPECT_TRUE(waitUntil([&] { return picked.isReady(); }));
}

TEST_P(CountrySheetsInAWindow, LocalisationCountrySelectorListsCountries)
{
    auto *localisation = ControllerRegistry::instance().put(new LocalisationController, true);
    // The options load asynchronously; opening the selector before they arrive would show a list
    // without countries.
    ASSERT_TRUE(waitUntil([&] { return !localisation->countryOptions().isEmpty(); }));
    localisation->openSelector(QStringLiteral("country"));
    expectUsableList("selectorList", "selectorSearchField");
    snap("localisation-country-selector");
    closeSheetOf("selectorList");
    // No result is handed back here, so the list's disappearance is the sign that the sheet has
    // closed.
    EXPECT_TRUE(waitUntil([&] { return !shown("selectorList"); }));
}

INSTANTIATE_TEST_SUITE_P(ShopWindows, CountrySheetsInAWindow, ::testing::Values(QSize(1280, 728), QSize(420, 860)),
                         [](const auto &info) {
                             // Names each run after its size, such as 1280x728; test names may
                             // hold only letters, digits and underscores, which rules out most
                             // other separators.
                             return QStringLiteral("%1x%2").arg(info.param.width()).arg(info.param.height()).toStdString();
                         });

} // namespace
} // namespace orvek::test
