/*
 * Starts the whole application once per test suite and leads its router through the registered
 * routes, looking for QML problems, misdrawn texts, layout faults and untranslated Arabic screens;
 * further tests cover the confirmation dialog, two shared widgets and the product editor. Engine,
 * window, problem log and store are static and shared by a suite's tests. A test therefore clears
 * the log before judging it, moves with offAll, push or pop, and calls settle() before it looks at
 * a screen. Texts are collected from the item tree, where the pages live.
 */
#include "app_startup.h"
#include "permanent_controllers.h"
#include "core/registry.h"
#include "core/messenger.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "catalogue/models/product_model.h"
#include "support/await_task.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "platform/backend_client/backend_client.h"
#include "routes/app_pages.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_problem_log.h"
#include "support/qt_printers.h"
#include "support/qml_view_host.h"
#include "support/settle_window.h"
#include "support/shown_control_text.h"
#include "support/layout_faults.h"
#include "support/untranslated_texts.h"
#include "core/translations/app_translations.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The application as it starts, with its own secure store in a temporary folder.
class RouteSmokeTest : public ::testing::TestWithParam<QString>
{
protected:
    // Runs anew for each suite, including the parameterised ones and CreateProductRouteTest, which
    // inherits it. The log is attached before the window loads, so that problems during loading
    // are recorded too. The routes and controllers must be in place by then, because the shell may
    // use them at once.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        installSecureStore(
            std::make_shared<EncryptedFileStore>(folder->path(), EncryptedFileStore::KeyLocation::FileOnly));
        engine = new QQmlApplicationEngine;
        qmlLog = new test::QmlProblemLog(*engine);
        // Screens build their services over the application's client, as at start-up;
        // nothing listens there, so every call fails quietly.
        BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("smoke-anon-key"));
        registerPermanentControllers();
        Router::instance().setRoutes(AppPages::routes());
        prepareQmlEngine(*engine);
        loadMainWindow(*engine);
    }

    // Takes things down from the user to the used: the log before the engine it watches, the
    // engine with its views before the controllers, the controllers before the store, and last the
    // folder holding the store's files.
    static void TearDownTestSuite()
    {
        Router::instance().reset();
        QCoreApplication::processEvents();
        delete qmlLog;
        qmlLog = nullptr;
        delete engine;
        engine = nullptr;
        ControllerRegistry::instance().clear();
        installSecureStore(nullptr);
        delete folder;
    }

    static QObject *stackView()
    {
        if (engine->rootObjects().isEmpty())
            return nullptr;
        for (auto *item : engine->rootObjects().first()->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickStackView"))
                return item;
        }
        return nullptr;
    }

    // Waits up to 20 seconds for the page transition to end, lets the window come to rest, then
    // compares the two stacks. After a push over the first screen the router's depth is 2; if the
    // page could not be created and the view still holds 1, the answer is false. It is also false
    // when there is no window or no stack view.
    static bool settle()
    {
        QObject *stack = stackView();
        if (!stack || !QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 20000))
            return false;
        orvek::test::settleWindow(*qobject_cast<QQuickWindow *>(engine->rootObjects().first()));
        return stack->property("depth").toInt() == Router::instance().depth();
    }

    static QStringList qmlProblems() { return qmlLog->problems(); }

    static QQuickWindow *window() { return qobject_cast<QQuickWindow *>(engine->rootObjects().value(0)); }

    static inline QQmlApplicationEngine *engine = nullptr;
    static inline test::QmlProblemLog *qmlLog = nullptr;
    static inline QTemporaryDir *folder = nullptr;
};

TEST_F(RouteSmokeTest, MainWindowLoads)
{
    // The shell must drive the application's own router, not an instance of its own.
    QQmlComponent probe(engine);
    // The probe is made by the same engine as the shell, so the Router singleton it sees is the
    // one the shell sees.
    probe.setData("import QtQml\nimport Orvek\nQtObject { readonly property QtObject router: Router }", QUrl());
    std::unique_ptr<QObject> probed(probe.create());
    ASSERT_NE(probed, nullptr) << qPrintable(probe.errorString());
    EXPECT_EQ(probed->property("router").value<QObject *>(), &Router::instance());

    ASSERT_EQ(engine->rootObjects().size(), 1) << qPrintable(qmlProblems().join(u'\n'));
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Orvek POS"));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

TEST_P(RouteSmokeTest, RouteShowsWithoutQmlProblems)
{
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    auto &router = Router::instance();
    qmlLog->clear();

    // As the first screen of a fresh stack, then pushed over another one.
    router.offAll(GetParam());
    ASSERT_TRUE(settle());
    EXPECT_EQ(router.currentPath(), GetParam());
    EXPECT_EQ(test::controlsMisdrawingText(window()->contentItem()), QStringList());
    const QStringList faults = test::layoutFaults(window()->contentItem());
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(u'\n'));
    // There is no settling between the two moves, so the route is pushed while the first screen
    // may still be arriving. The depth of 2 below is that screen plus the route.
    router.offAll(QString::fromLatin1(AppPages::initial));
    router.push(GetParam());
    ASSERT_TRUE(settle());
    EXPECT_EQ(router.depth(), 2);
    router.pop();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

// In Arabic every screen shows its texts in Arabic: neither a raw key nor an English
// text of the tables (a text written into the view, or a key looked up in English).
TEST_P(RouteSmokeTest, RouteShowsNoEnglishInArabic)
{
    ASSERT_FALSE(engine->rootObjects().isEmpty());
    auto &translations = AppTranslations::instance();
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    // Texts already on show keep their old language until the engine evaluates their translation
    // bindings again.
    engine->retranslate();
    auto &router = Router::instance();
    router.offAll(GetParam());
    ASSERT_TRUE(settle());
    // The findings are gathered here but judged on the test's last line, after language, window
    // size and screen are restored. An English text found in one route thus does not leave the
    // next test in Arabic.
    const QStringList shown = test::untranslatedTextsShown(window()->contentItem(), test::untranslatedTextsOf(QStringLiteral("ar")));
    // With ORVEK_SCREENSHOT_DIR set (a run under a real display), each route is kept in
    // Arabic at a desk's and a phone's size, to be looked at.
    if (const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR"); !folder.isEmpty()) {
        const QSize usual = window()->size();
        for (const QSize size : {QSize(1280, 728), QSize(420, 860)}) {
            window()->resize(size);
            ASSERT_TRUE(settle());
            QString name = GetParam();
            // A slash would be read as a folder: "/create-product" at width 420 is saved as
            // "ar_create-product-420.png".
            name.replace(u'/', u'_');
            window()->grabWindow().save(QStringLiteral("%1/ar%2-%3.png").arg(folder, name).arg(size.width()));
        }
        window()->resize(usual);
    }
    router.offAll(QString::fromLatin1(AppPages::initial));
    translations.setLanguage(before);
    engine->retranslate();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(u'\n'));
}

TEST_F(RouteSmokeTest, SharedWidgetsLoadWithoutQmlProblems)
{
    qmlLog->clear();
    // By type name, as views in other folders of the module use them.
    for (const char *widget : {"SunMoonSwitch", "RecordingWave"}) {
        SCOPED_TRACE(widget);
        QQmlComponent component(engine);
        component.setData(QByteArray("import QtQuick\nimport Orvek\n") + widget + " {}", QUrl());
        std::unique_ptr<QObject> object(component.create());
        EXPECT_NE(object, nullptr) << qPrintable(component.errorString());
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

TEST_F(RouteSmokeTest, ConfirmationDialogShowsItsAmpersandsAndMessagesAboveIt)
{
    ASSERT_NE(window(), nullptr);
    Router::instance().offAll(QString::fromLatin1(AppPages::initial));
    ASSERT_TRUE(settle());
    auto asking = Messenger::instance().confirm(QStringLiteral("Table Opened"), QStringLiteral("Enter?"),
                                                QStringLiteral("Unlock & Enter"), QStringLiteral("Stay & Wait"));
    QObject *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (auto *object : window()->findChildren<QObject *>()) {
            if (object->inherits("QQuickDialog") && object->property("opened").toBool())
                dialog = object;
        }
        return dialog != nullptr;
    }));
    auto *content = dialog->property("footer").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    QStringList shown;
    for (auto *item : content->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickAbstractButton"))
            shown.append(test::shownControlText(item).value_or(QString()));
    }
    shown.sort();
    // Qt Quick Controls take a single "&" in a button's text as a shortcut mark and do not draw
    // it, so the labels must have been escaped to appear whole. Sorting makes the check
    // independent of the order of the buttons.
    EXPECT_EQ(shown, QStringList({QStringLiteral("Stay & Wait"), QStringLiteral("Unlock & Enter")}));
    EXPECT_EQ(test::controlsMisdrawingText(window()->contentItem()), QStringList());

    // A message said while the dialog is open shows above it and its dimming.
    Messenger::instance().toast(QStringLiteral("The discount cannot be more than the subtotal"));
    QList<QQuickItem *> columns;
    test::QmlViewHost::collectNamed(window()->contentItem(), QStringLiteral("toastColumn"), columns);
    ASSERT_EQ(columns.size(), 1);
    QQuickItem *toasts = columns.front();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toasts->childItems().isEmpty() && toasts->height() > 0; }));
    ASSERT_NE(toasts->parentItem(), nullptr);
    // Popups are drawn in the window's overlay, above its content. A message column left in the
    // content would lie under the dialog whatever its z.
    EXPECT_TRUE(toasts->parentItem()->inherits("QQuickOverlay"));
    // The comparison is strict because siblings of equal z are stacked by their order among the
    // children, and a popup added later would then cover the messages.
    for (const QQuickItem *sibling : toasts->parentItem()->childItems()) {
        if (sibling != toasts && sibling->isVisible())
            EXPECT_LT(sibling->z(), toasts->z()) << sibling->metaObject()->className();
    }

    QMetaObject::invokeMethod(dialog, "reject");
    EXPECT_FALSE(test::awaitTask(std::move(asking)));
    // The window serves the suite's other tests too, so the message is not left standing on it.
    emit Messenger::instance().toastsCleared();
}

// Called while the tests are being listed, before SetUpTestSuite() has run, so it must not need
// the engine or the controllers.
QList<QString> routePaths()
{
    QList<QString> paths;
    for (const auto &route : AppPages::routes())
        paths.append(route.path);
    return paths;
}

// Test names may hold only letters, digits and underscores, so "/create-product" becomes
// "createproduct". Two parameters that differ only in punctuation would get the same name, which
// GoogleTest refuses.
std::string testNameOf(const ::testing::TestParamInfo<QString> &info)
{
    std::string name;
    for (const QChar c : info.param) {
        if (c.isLetterOrNumber())
            name += static_cast<char>(c.toLatin1());
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, RouteSmokeTest, ::testing::ValuesIn(routePaths()), testNameOf);

// The product editor for a new product, an edit and a copy, with restaurant
// billing on and off, on either side of its wide-screen width. The parameter
// reads "<new|edit|copy> <restaurant|standard> <width>".
class CreateProductRouteTest : public RouteSmokeTest
{
};

TEST_P(CreateProductRouteTest, ShowsWithoutQmlProblems)
{
    const QStringList words = GetParam().split(u' ');
    const bool restaurant = words[1] == QLatin1String("restaurant");
    auto *window = qobject_cast<QQuickWindow *>(engine->rootObjects().value(0));
    ASSERT_NE(window, nullptr);
    // The modes are saved, and the save awaited, before the editor is opened, so that it meets the
    // setting under test.
    test::awaitTask(SecureStorage::saveBillingModes(BillingModes{true, restaurant}));
    window->resize(words[2].toInt(), 800);
    qmlLog->clear();

    QVariant argument;
    // The three cases differ in the route's argument: "new" passes an empty one, "edit" a product
    // with an id, and "copy" the same product without an id. That is why a copy is expected under
    // the title "Create Product" although its name and price are filled in.
    if (words[0] != QLatin1String("new")) {
        ProductModel product;
        if (words[0] == QLatin1String("edit"))
            product.id = QStringLiteral("6a1f2c3d-0000-4000-8000-000000000001");
        product.name = QStringLiteral("Masala Tea");
        product.price = Money::fromCents(2000);
        argument = QVariant::fromValue(product);
    }
    auto &router = Router::instance();
    router.offAll(QString::fromLatin1(AppPages::initial));
    router.push(QStringLiteral("/create-product"), argument);
    ASSERT_TRUE(settle());
    // Pages live in the item tree, not necessarily under the window in the object tree.
    const auto itemNamed = [window](const char *name) -> QQuickItem * {
        QList<QQuickItem *> found;
        test::QmlViewHost::collectNamed(window->contentItem(), QString::fromLatin1(name), found);
        return found.value(0);
    };
    auto *title = itemNamed("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), words[0] == QLatin1String("edit") ? "Update Product" : "Create Product");
    auto *tabs = itemNamed("tabBar");
    ASSERT_NE(tabs, nullptr);
    // The tab bar's visibility may follow the stored setting only after the page has settled, so
    // it is waited for rather than read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->isVisible() == restaurant; }));
    router.pop();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(CreateProduct, CreateProductRouteTest,
                         ::testing::Values(QStringLiteral("new standard 600"), QStringLiteral("new standard 601"),
                                           QStringLiteral("edit restaurant 601"), QStringLiteral("edit restaurant 600"),
                                           QStringLiteral("copy restaurant 1280"), QStringLiteral("copy standard 420")),
                         testNameOf);

} // namespace
