#include "app_startup.h"
#include "controllers/app_language_controller.h"
#include "controllers/permanent_controllers.h"
#include "core/registry.h"
#include "core/router.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The root lays every screen out right to left for Arabic only.
class RootDirectionTest : public ::testing::TestWithParam<std::pair<const char *, bool>>
{
protected:
    void SetUp() override
    {
        auto store = std::make_shared<EncryptedFileStore>(folder.path(), EncryptedFileStore::KeyLocation::FileOnly);
        orvek::test::awaitTask(
            store->write(QStringLiteral("app_ui_language"), QString::fromLatin1(GetParam().first)));
        installSecureStore(store);
    }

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
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->language() == QLatin1String(language); }, 20000));

    QQmlApplicationEngine engine;
    prepareQmlEngine(engine);
    engine.load(QUrl(moduleFileUrl(QStringLiteral("Main.qml"))));
    ASSERT_EQ(engine.rootObjects().size(), 1);
    QQuickItem *shell = nullptr;
    for (auto *item : engine.rootObjects().first()->findChildren<QQuickItem *>()) {
        if (QLatin1String(item->metaObject()->className()).startsWith(QLatin1String("AppShell")))
            shell = item;
    }
    ASSERT_NE(shell, nullptr);
    QQmlExpression direction(qmlContext(shell), shell, QStringLiteral("LayoutMirroring.enabled"));
    EXPECT_EQ(direction.evaluate().toBool(), mirrored);
}

INSTANTIATE_TEST_SUITE_P(Languages, RootDirectionTest,
    ::testing::Values(std::pair{"ar", true}, std::pair{"en", false}, std::pair{"hi", false}, std::pair{"ml", false}),
    [](const auto &info) { return std::string(info.param.first); });

} // namespace
