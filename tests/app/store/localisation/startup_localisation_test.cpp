/*
 * Checks two things startup has to leave ready: date data for the store's locale, which must
 * follow a change of country, and the bundled fonts for the scripts the app shows.
 */
#include "permanent_controllers.h"
#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "core/utils/app_fonts.h"
#include "core/utils/date_time_utils.h"
#include "support/secure_store_fixture.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace orvek {
namespace {

using StartupLocalisation = test::SecureStoreFixture;

TEST_F(StartupLocalisation, DateDataFollowsTheStoreLocale)
{
    ControllerRegistry::instance().clear();
    registerPermanentControllers();
    auto *controller = ControllerRegistry::instance().find<LocalisationController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(initializedDateLocales().contains("en_IN")); // the India record, applied at once
    // ML is the country code of Mali here, not the language code of Malayalam; the locale it
    // brings is read back from the controller.
    controller->onCountryChanged("ML");
    EXPECT_TRUE(initializedDateLocales().contains(controller->locale()));
    ControllerRegistry::instance().clear();
}

TEST(StartupFonts, EveryScriptHasABundledFont)
{
    const QStringList families = registerAppFonts();
    for (const char *family : {"Noto Sans", "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans Kannada",
                               "Noto Sans Malayalam", "Noto Sans Tamil", "Noto Sans Mono"}) {
        EXPECT_TRUE(families.contains(QString::fromLatin1(family))) << family;
    }
    // The first family is the one normally used; the others are fallbacks for characters it lacks.
    EXPECT_EQ(QGuiApplication::font().families().value(0), "Noto Sans");
    EXPECT_TRUE(QGuiApplication::font().families().contains("Noto Sans Malayalam"));
}

} // namespace
} // namespace orvek
