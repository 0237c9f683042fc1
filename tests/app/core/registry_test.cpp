/*
 * Drives the one ControllerRegistry of the program through registration, lookup and the release of
 * routes. The test controllers append their init, ready and close steps to a shared list, and the
 * tests compare that list to see what ran and in which order. A controller belongs to the route
 * that is active when it is put or built, so setActiveRoute has to come first. As the registry
 * outlives each test, the fixture empties it afterwards.
 */
#include "core/registry.h"

#include "core/utils/themes/theme_switch_controller.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// What happened to the test controllers, in order.
QStringList events;

// Q_OBJECT in a source file is the reason for the moc include at the end.
class FirstController : public Controller
{
    Q_OBJECT
public:
    explicit FirstController(QString tag = QStringLiteral("first")) : tag_(std::move(tag)) {}
    void onInit() override { events << tag_ + QStringLiteral(" init"); }
    void onReady() override { events << tag_ + QStringLiteral(" ready"); }
    void onClose() override { events << tag_ + QStringLiteral(" close"); }
    QString tag_;
};

// A type of its own, so the registry can hold it beside a FirstController.
class SecondController : public FirstController
{
    Q_OBJECT
public:
    SecondController() : FirstController(QStringLiteral("second")) {}
};

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override { events.clear(); }
    void TearDown() override { registry.clear(); }
    ControllerRegistry &registry = ControllerRegistry::instance();
};

TEST_F(RegistryTest, RouteReleaseClosesItsControllersAndKeepsPermanentOnes)
{
    registry.setActiveRoute(7);
    registry.put(new FirstController, /*permanent=*/true);
    registry.put(new SecondController);
    // Route 8 is active before 7 is released, so the release goes by the route a controller was
    // put under, not by the current one.
    registry.setActiveRoute(8);
    registry.releaseRoute(7);
    EXPECT_NE(registry.find<FirstController>(), nullptr);
    EXPECT_EQ(registry.find<SecondController>(), nullptr);
    EXPECT_EQ(events, (QStringList{"first init", "second init", "second close"}));
}

TEST_F(RegistryTest, ReadyComesAfterTheEventLoopTurns)
{
    registry.put(new FirstController);
    // onInit runs inside put(), while onReady waits for the event loop.
    EXPECT_EQ(events, QStringList{"first init"});
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"first init", "first ready"}));
}

TEST_F(RegistryTest, SecondRegistrationKeepsTheFirstAndNeverStartsTheNewcomer)
{
    auto *first = registry.put(new FirstController(QStringLiteral("a")));
    auto *again = registry.put(new FirstController(QStringLiteral("b")));
    EXPECT_EQ(again, first);
    // No "b init": the newcomer is refused before its onInit.
    EXPECT_EQ(events, QStringList{"a init"});

    int built = 0;
    registry.lazyPut<SecondController>([&built] {
        ++built;
        return new SecondController;
    });
    registry.lazyPut<SecondController>([&built] {
        built += 100;
        return new SecondController;
    });
    registry.find<SecondController>();
    // Were the second factory to replace the first, this would be 100; were both to run, 101.
    EXPECT_EQ(built, 1);
}

TEST_F(RegistryTest, LazyControllersAreBuiltOnFirstFindAndRebuiltOnlyWhenAsked)
{
    int builtFirst = 0;
    int builtSecond = 0;
    registry.setActiveRoute(3);
    // The flag after the factory decides whether a released controller can be built again: true
    // here, false for the second.
    registry.lazyPut<FirstController>(
        [&builtFirst] {
            ++builtFirst;
            return new FirstController;
        },
        true);
    registry.lazyPut<SecondController>(
        [&builtSecond] {
            ++builtSecond;
            return new SecondController;
        },
        false);
    EXPECT_EQ(builtFirst, 0);
    auto *first = registry.find<FirstController>();
    EXPECT_EQ(registry.find<FirstController>(), first);
    registry.find<SecondController>();
    EXPECT_EQ(builtFirst, 1);

    registry.releaseRoute(3);
    EXPECT_TRUE(events.contains("first close"));
    EXPECT_TRUE(events.contains("second close"));
    EXPECT_NE(registry.find<FirstController>(), nullptr);
    // The release closed both, and the find above ran the first factory again. The second's
    // factory isn't run again, so its count stays at 1.
    EXPECT_EQ(builtFirst, 2);
    EXPECT_EQ(registry.find<SecondController>(), nullptr);
    EXPECT_EQ(builtSecond, 1);
}

TEST_F(RegistryTest, RebuiltControllerBelongsToTheRouteOnTop)
{
    registry.setActiveRoute(1);
    registry.lazyPut<FirstController>([] { return new FirstController; }, true);
    registry.find<FirstController>();
    registry.releaseRoute(1);
    registry.setActiveRoute(2);
    registry.find<FirstController>(); // rebuilt while route 2 is on top
    // Drops the close from route 1, so the one compared below can only come from releasing route
    // 2.
    events.clear();
    registry.releaseRoute(2);
    EXPECT_EQ(events, QStringList{"first close"});
}

TEST_F(RegistryTest, FindByClassNameForViews)
{
    auto *first = registry.put(new FirstController);
    EXPECT_EQ(registry.find(QStringLiteral("FirstController")), first);
    EXPECT_EQ(registry.find(QStringLiteral("NoSuchController")), nullptr);
    auto *themeSwitch = registry.put(new ThemeSwitchController);
    EXPECT_EQ(registry.find(QStringLiteral("ThemeSwitchController")), themeSwitch);
    // Views may give the class name with or without its namespace.
    EXPECT_EQ(registry.find(QStringLiteral("orvek::ThemeSwitchController")), themeSwitch);
}

} // namespace

#include "registry_test.moc"
