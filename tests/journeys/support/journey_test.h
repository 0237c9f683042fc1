#pragma once

#include "core/translations/app_translations.h"
#include "journeys/support/journey_app.h"
#include "journeys/support/screen.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvek::journey {

// A journey: one road a user walks through the whole application, in one window variant.
// Each journey runs in a process of its own, the application started fresh for it.
//
//   TEST_P(SaleJourney, RingUpAndPay) { screen.click("createStoreButton"); ... }
//   INSTANTIATE_JOURNEY(SaleJourney);
class JourneyTest : public ::testing::TestWithParam<WindowVariant>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The text the interface shows for a translation key, in the journey's language.
    static QString tr(const char *key) { return trKey(QString::fromLatin1(key)); }
    // A shown text without the marks that keep a number or a path left to right in it.
    static QString withoutIsolates(QString text) { return text.remove(QChar(0x2066)).remove(QChar(0x2069)); }

    // A picture of the window as it stands, named "<what>-<window>" in the shots folder.
    void shoot(const QString &what) { screen.saveScreenshot(what + QLatin1Char('-') + QLatin1String(app->variant().name)); }

    // Stops and starts the application on the same data, as a shop's next morning.
    void restartApp();
    // A terminal's first connection to the shop's backend over https: the owner finds on
    // the sheet the fingerprint the server printed when it started, and trusts it.
    void trustSharedBackend(const QString &fingerprint);

    // Set before SetUp by a journey whose terminals share a standalone backend.
    std::optional<SharedBackend> sharedBackend;
    std::optional<JourneyApp> app;
    Screen screen;
};

std::string windowVariantName(const ::testing::TestParamInfo<WindowVariant> &info);

} // namespace orvek::journey

// A journey runs at both sizes; the one that also walks right to left takes the third window.
// Each window costs a whole application run, so right to left is walked only where the
// direction changes what a step asserts (the sale, the store's currency).
#define INSTANTIATE_JOURNEY(Fixture)                                                                                   \
    INSTANTIATE_TEST_SUITE_P(Window, Fixture, ::testing::ValuesIn(::orvek::journey::windowSizes()),                    \
                             ::orvek::journey::windowVariantName)
#define INSTANTIATE_JOURNEY_IN_ARABIC(Fixture)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Window, Fixture, ::testing::ValuesIn(::orvek::journey::arabicWindows()),                  \
                             ::orvek::journey::windowVariantName)
#define INSTANTIATE_JOURNEY_ALSO_RIGHT_TO_LEFT(Fixture)                                                                \
    INSTANTIATE_TEST_SUITE_P(Window, Fixture, ::testing::ValuesIn(::orvek::journey::windowVariants()),                 \
                             ::orvek::journey::windowVariantName)
