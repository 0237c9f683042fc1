/*
 * Loads the application's main window to check which side its layout reads from in four languages,
 * and whether texts and icons stand out from what lies behind them in both themes. The two
 * fixtures share a frame: a store in a temporary folder, the permanent controllers registered over
 * it, and a teardown that takes these apart in reverse. Each window test owns its QML engine as a
 * local, so it is gone before the teardown starts. Router, theme and controller registry outlive a
 * test, so whatever it changes there has to be undone.
 */
#include "app_startup.h"
#include "store/controllers/app_language_controller.h"
#include "permanent_controllers.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "core/utils/themes/theme.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/colour_contrast.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

// The root lays every screen out right to left for Arabic only.
class RootDirectionTest : public ::testing::TestWithParam<std::pair<const char *, bool>>
{
protected:
    // The language is in the store before the controllers are registered, so the language
    // controller can find it there as on a later start of the application. The write is awaited so
    // that it has finished by then.
    void SetUp() override
    {
        auto store = std::make_shared<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly);
        orvek::test::awaitTask(
            store->write(QStringLiteral("app_ui_language"), QString::fromLatin1(GetParam().first)));
        installSecureStore(store);
    }

    // The router is reset first, and the events this leaves are handled while the controllers are
    // still registered. The store is taken away last, since a controller may use it until it is
    // cleared.
    void TearDown() override
    {
        Router::instance().reset();
        QCoreApplication::processEvents();
        ControllerRegistry::instance().clear();
        installSecureStore(nullptr);
    }

    QTemporaryDir folder;
};

TEST_P(RootDirectionTest, ShellMirrorsForArabicOnly)
{
    const auto [language, mirrored] = GetParam();
    registerPermanentControllers();
    auto *controller = ControllerRegistry::instance().find<AppLanguageController>();
    ASSERT_NE(controller, nullptr);
    // The stored language may arrive a little after registration. A window loaded before that
    // could show the direction of another language, so loading waits for it, for at most 20
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->language() == QLatin1String(language); }, 20000));

    QQmlApplicationEngine engine;
    prepareQmlEngine(engine);
    loadMainWindow(engine);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    QQuickItem *shell = nullptr;
    for (auto *item : engine.rootObjects().first()->findChildren<QQuickItem *>()) {
        // A type defined in QML gets a class name with a generated ending, so only its beginning
        // can be compared.
        if (QLatin1String(item->metaObject()->className()).startsWith(QLatin1String("AppShell")))
            shell = item;
    }
    ASSERT_NE(shell, nullptr);
    // LayoutMirroring is an attached property, which property() cannot read by that name; an
    // expression evaluated in the shell's own context can.
    QQmlExpression direction(qmlContext(shell), shell, QStringLiteral("LayoutMirroring.enabled"));
    EXPECT_EQ(direction.evaluate().toBool(), mirrored);

    // A confirmation (the table board's unlock question, fixed English) reads from the
    // same side as the screens: its title and text start on the right in Arabic.
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);
    window->resize(1280, 728);
    auto asked = Messenger::instance().confirm(QStringLiteral("Table Opened"),
                                               QStringLiteral("This table is currently opened by \"Asha\".\n\n"
                                                              "Do you want to unlock it and enter?"),
                                               QStringLiteral("Unlock & Enter"), QStringLiteral("Cancel"));
    QQuickItem *title = nullptr;
    QQuickItem *text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        title = window->findChild<QQuickItem *>(QStringLiteral("confirmDialogTitle"));
        text = window->findChild<QQuickItem *>(QStringLiteral("confirmDialogText"));
        return title && text && title->isVisible();
    }, 20000));
    const int start = mirrored ? Qt::AlignRight : Qt::AlignLeft;
    // The effective alignment is the one after mirroring; horizontalAlignment itself keeps its
    // declared value. The question is English in all four cases, so "ar" expects AlignRight for a
    // text whose own direction would put it on the left.
    EXPECT_EQ(title->property("effectiveHorizontalAlignment").toInt(), start);
    EXPECT_EQ(text->property("effectiveHorizontalAlignment").toInt(), start);
    QObject *dialog = window->findChild<QObject *>(QStringLiteral("confirmDialog"));
    ASSERT_NE(dialog, nullptr);
    if (const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR"); !folder.isEmpty()) {
        // A popup's opened turns true only when its opening transition has ended, so the picture
        // does not catch a half-shown dialog.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 20000));
        window->grabWindow().save(folder + QStringLiteral("/confirm-dialog-%1.png").arg(QString::fromLatin1(language)));
    }
    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.isReady(); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Languages, RootDirectionTest,
    ::testing::Values(std::pair{"ar", true}, std::pair{"en", false}, std::pair{"hi", false}, std::pair{"ml", false}),
    [](const auto &info) { return std::string(info.param.first); });

// What a control draws must stand apart from what it is drawn on: a brand-coloured
// edit icon on a card, a button's label on its face, an app bar's title. Checked on the
// window the application installs its theme on, in the light and the dark theme.
// The brand teal on white reaches about 2.5; a colour drawn on a near-equal one (the
// screen background on a white card) about 1.1 and cannot be found.
constexpr double kLeastContrast = 2.0;

struct ThemeContrastPair
{
    const char *what;
    QColor content;
    QColor backdrop;
};

// EXPECT lets the loop go on after a weak pair, and the trace puts the pair's label into the
// failure. With the least contrast at 2.0, a pair at 2.5 passes, one at exactly 2.0 still passes
// and one at 1.1 fails.
void expectThemePairsStandApart(const std::vector<ThemeContrastPair> &pairs)
{
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.what);
        EXPECT_GE(themeContrastRatio(pair.content, pair.backdrop), kLeastContrast)
            << qPrintable(pair.content.name(QColor::HexArgb)) << " on " << qPrintable(pair.backdrop.name(QColor::HexArgb));
    }
}

// Checks the colour tables themselves, without a window. When this passes and ThemeOnTheWindow
// fails, the place to look is how the colours reach the controls, not their values.
TEST(ThemeRoles, EachTextAndIconRoleStandsApartFromItsBackdrops)
{
    for (const ThemeData &theme : {AppThemes::lightTheme(), AppThemes::darkTheme()}) {
        SCOPED_TRACE(theme.dark ? "dark" : "light");
        expectThemePairsStandApart({
            {"text on the screen", theme.text, theme.screenBackground},
            {"text on a card", theme.text, theme.surface},
            {"secondary text on a card", theme.secondaryText, theme.surface},
            {"hint in a field", theme.hint, theme.surface},
            {"brand icon on a card", theme.primary, theme.surface},
            {"brand outline on the screen", theme.primary, theme.screenBackground},
            {"label of a filled button", theme.onPrimary, theme.primary},
            {"error on a card", theme.error, theme.surface},
            {"list icon on a card", theme.listIcon, theme.surface},
        });
    }
}

// The controls as views build them, on the application's own window.
const char *const kThemeProbe = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Orvek

Item {
    readonly property color windowColor: Window.window ? Window.window.color : "transparent"
    readonly property color brand: Material.primary
    readonly property color accent: Material.accent
    readonly property color foreground: Material.foreground
    readonly property color cardColor: card.color
    readonly property color editIcon: editIcon.color
    readonly property color barColor: bar.background.color
    readonly property color barTitle: barTitle.color
    readonly property color filledFace: filled.background.color
    readonly property color plainFace: plain.background.color
    // A button's label colour is read when asked: the label does not announce changes.
    function labelColour(button) { return button === "filled" ? filled.contentItem.color : plain.contentItem.color }

    AppBar { id: bar; Label { id: barTitle; text: "Taxes" } }
    Rectangle {
        id: card
        color: Theme.surface
        ToolButton { contentItem: AppIcon { id: editIcon; name: "edit"; color: card.Material.primary } }
    }
    Button { id: filled; text: "Save"; highlighted: true }
    Button { id: plain; text: "Cancel" }
}
)";

class ThemeOnTheWindow : public ::testing::TestWithParam<AppTheme::Mode>
{
protected:
    void SetUp() override
    {
        installSecureStore(
            std::make_shared<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly));
        registerPermanentControllers();
        AppTheme::instance().setMode(GetParam());
    }

    void TearDown() override
    {
        // The theme object is shared by the whole process, so a forced light or dark mode would
        // carry over into the tests that follow.
        AppTheme::instance().setMode(AppTheme::FollowPlatform);
        Router::instance().reset();
        QCoreApplication::processEvents();
        ControllerRegistry::instance().clear();
        installSecureStore(nullptr);
    }

    QTemporaryDir folder;
};

TEST_P(ThemeOnTheWindow, ControlsDrawTheirTextAndIconsApartFromTheirBackground)
{
    QQmlApplicationEngine engine;
    prepareQmlEngine(engine);
    loadMainWindow(engine);
    ASSERT_EQ(engine.rootObjects().size(), 1);
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    ASSERT_NE(window, nullptr);

    QQmlComponent component(&engine);
    component.setData(kThemeProbe, QUrl(QStringLiteral("qrc:/theme_probe.qml")));
    // Creation is split in two so that the probe already sits in the window when completeCreate()
    // finishes its bindings. Window.window and the Material colours depend on the parent: without
    // one, the probe would report a transparent window colour and colours not inherited from this
    // window.
    auto *probe = qobject_cast<QQuickItem *>(component.beginCreate(engine.rootContext()));
    ASSERT_NE(probe, nullptr) << qPrintable(component.errorString());
    probe->setParentItem(window->contentItem());
    component.completeCreate();
    // setParentItem() sets only the visual parent, so the probe still needs an owner. Declared
    // after the engine and the component, it is destroyed before both.
    std::unique_ptr<QQuickItem> owner(probe);

    const auto colour = [probe](const char *name) { return probe->property(name).value<QColor>(); };
    // An untyped QML function takes and returns QVariant, so both sides of the call must say so.
    // The function answers for the plain button on any name other than "filled".
    const auto labelColour = [probe](const char *button) {
        QVariant answer;
        QMetaObject::invokeMethod(probe, "labelColour", Q_RETURN_ARG(QVariant, answer),
                                  Q_ARG(QVariant, QString::fromLatin1(button)));
        return answer.value<QColor>();
    };
    // Faces may be translucent: they show over the window.
    const QColor filledFace = themeContrastOver(colour("filledFace"), colour("windowColor"));
    const QColor plainFace = themeContrastOver(colour("plainFace"), colour("windowColor"));
    const ThemeData &theme = AppTheme::instance().current();
    // These two equalities tie the drawn colours to the theme in force. Without them the contrast
    // checks below could pass on the style's own default colours.
    EXPECT_EQ(colour("brand"), theme.primary);
    EXPECT_EQ(colour("barColor"), theme.screenBackground);
    expectThemePairsStandApart({
        {"edit icon on a card", colour("editIcon"), colour("cardColor")},
        {"brand colour on the screen", colour("brand"), colour("windowColor")},
        {"accent on a card", colour("accent"), colour("cardColor")},
        {"text on the screen", colour("foreground"), colour("windowColor")},
        {"app bar title", colour("barTitle"), colour("barColor")},
        {"highlighted button", labelColour("filled"), filledFace},
        {"plain button", labelColour("plain"), plainFace},
    });
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeOnTheWindow, ::testing::Values(AppTheme::Light, AppTheme::Dark),
                         [](const auto &info) { return std::string(info.param == AppTheme::Dark ? "Dark" : "Light"); });

} // namespace
