/*
 * Checks which interface language the controller ends up with after reading the store. Values are
 * put into fileStore directly, a fresh controller loads them, and its language, text direction and
 * change signal are compared. Failures are injected through store.
 */
#include "store/controllers/app_language_controller.h"

#include "core/storages/secure_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

#include <QSignalSpy>

using namespace orvek;
using orvek::test::awaitTask;

namespace {

using AppLanguageControllerTest = orvek::test::SecureStoreFixture;

// A missing or empty value gives English, and other codes are taken as stored, even fr. Of these
// cases only Arabic turns the layout right to left.
TEST_F(AppLanguageControllerTest, StoredLanguageOrEnglish)
{
    struct Case
    {
        const char *stored; // nullptr: absent
        const char *language;
        bool rightToLeft;
    };
    const QList<Case> cases = {
        {nullptr, "en", false}, {"", "en", false}, {"ar", "ar", true}, {"hi", "hi", false}, {"ml", "ml", false},
        {"fr", "fr", false}, // no table: the fallback language applies
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<absent>");
        const QString key = QString::fromLatin1(StorageKeys::appUiLanguage);
        if (c.stored)
            awaitTask(fileStore->write(key, QString::fromUtf8(c.stored)));
        else
            awaitTask(fileStore->remove(key));
        AppLanguageController controller;
        QSignalSpy changed(&controller, &AppLanguageController::languageChanged);
        awaitTask(controller.loadSavedLanguage());
        EXPECT_EQ(controller.language(), QString::fromLatin1(c.language));
        EXPECT_EQ(controller.rightToLeft(), c.rightToLeft);
        // The controller starts in English, so a load that ends there must stay silent, while a
        // real change is announced exactly once.
        EXPECT_EQ(changed.count(), QLatin1String(c.language) == QLatin1String("en") ? 0 : 1);
    }
}

// Arabic is stored first, so English at the end proves that the read failed. The load must swallow
// the error, since an exception out of awaitTask would fail the test.
TEST_F(AppLanguageControllerTest, StoreFailureLeavesEnglish)
{
    awaitTask(fileStore->write(QString::fromLatin1(StorageKeys::appUiLanguage), QStringLiteral("ar")));
    store->failNext(1, QStringLiteral("keychain locked"));
    AppLanguageController controller;
    awaitTask(controller.loadSavedLanguage());
    EXPECT_EQ(controller.language(), QStringLiteral("en"));
}

} // namespace
