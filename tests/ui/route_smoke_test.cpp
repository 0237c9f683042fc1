#include "app_startup.h"
#include "controllers/permanent_controllers.h"
#include "core/registry.h"
#include "core/router.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "platform/backend_client/backend_client.h"
#include "routes/app_pages.h"
#include "support/qt_printers.h"
#include "support/settle_window.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(OrvekPlugin)

using namespace orvek;

namespace {

// Every warning and error while a screen is shown; QML's own ones fail the test.
QStringList &qmlProblems()
{
    static QStringList problems;
    return problems;
}

QtMessageHandler previousHandler = nullptr;

void recordQmlProblems(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    const bool fromQml = category == QLatin1String("qml") || category == QLatin1String("js")
        || category.startsWith(QLatin1String("qt.qml")) || category.startsWith(QLatin1String("qt.quick"))
        || message.contains(QLatin1String(".qml")) || message.contains(QLatin1String("qrc:"));
    if (type != QtDebugMsg && type != QtInfoMsg && fromQml)
        qmlProblems().append(message);
    if (previousHandler)
        previousHandler(type, context, message);
}

// The application as it starts, with its own secure store in a temporary folder.
class RouteSmokeTest : public ::testing::TestWithParam<QString>
{
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        installSecureStore(
            std::make_shared<EncryptedFileStore>(folder->path(), EncryptedFileStore::KeyLocation::FileOnly));
        previousHandler = qInstallMessageHandler(recordQmlProblems);
        registerPermanentControllers();
        Router::instance().setRoutes(AppPages::routes());
        // Screens build their services over the application's client, as at start-up;
        // nothing listens there, so every call fails quietly.
        BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("smoke-anon-key"));
        engine = new QQmlApplicationEngine;
        prepareQmlEngine(*engine);
        engine->load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
    }

    static void TearDownTestSuite()
    {
        Router::instance().reset();
        QCoreApplication::processEvents();
        delete engine;
        engine = nullptr;
        ControllerRegistry::instance().clear();
        qInstallMessageHandler(previousHandler);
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

    static bool settle()
    {
        QObject *stack = stackView();
        if (!stack || !QTest::qWaitFor([stack] { return !stack->property("busy").toBool(); }, 20000))
            return false;
        orvek::testing::settleWindow(*qobject_cast<QQuickWindow *>(engine->rootObjects().first()));
        return stack->property("depth").toInt() == Router::instance().depth();
    }

    static inline QQmlApplicationEngine *engine = nullptr;
    static inline QTemporaryDir *folder = nullptr;
};

TEST_F(RouteSmokeTest, MainWindowLoads)
{
    // The shell must drive the application's own router, not an instance of its own.
    QQmlComponent probe(engine);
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
    qmlProblems().clear();

    // As the first screen of a fresh stack, then pushed over another one.
    router.offAll(GetParam());
    ASSERT_TRUE(settle());
    EXPECT_EQ(router.currentPath(), GetParam());
    router.offAll(QString::fromLatin1(AppPages::initial));
    router.push(GetParam());
    ASSERT_TRUE(settle());
    EXPECT_EQ(router.depth(), 2);
    router.pop();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

TEST_F(RouteSmokeTest, SharedWidgetsLoadWithoutQmlProblems)
{
    qmlProblems().clear();
    // By type name, as views in other folders of the module use them.
    for (const char *widget : {"SunMoonSwitch"}) {
        SCOPED_TRACE(widget);
        QQmlComponent component(engine);
        component.setData(QByteArray("import QtQuick\nimport Orvek\n") + widget + " {}", QUrl());
        std::unique_ptr<QObject> object(component.create());
        EXPECT_NE(object, nullptr) << qPrintable(component.errorString());
    }
    EXPECT_TRUE(qmlProblems().isEmpty()) << qPrintable(qmlProblems().join(u'\n'));
}

QList<QString> routePaths()
{
    QList<QString> paths;
    for (const auto &route : AppPages::routes())
        paths.append(route.path);
    return paths;
}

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

} // namespace
