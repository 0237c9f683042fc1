/*
 * Exercises what several screens share: the QR scanner, the clock, the recording wave, the country
 * picker and the localisation selector. The clock and wave controllers live in the process-wide
 * ControllerRegistry, which hands out the same one on each request and deletes it on removal.
 * Bottom sheets go through Messenger, where a test sets an answerer that plays the user and
 * returns the choice the waiting coroutine goes on with. Both are singletons, so the fixture
 * resets them between tests.
 */
#include "store/controllers/localisation_controller.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "store/country_picker/country_picker_helper.h"
#include "widgets/clock_controller.h"
#include "widgets/qr_scanner_controller.h"
#include "widgets/wave_controller.h"
#include "widgets/shared_parts.h"
#include "support/secure_store_fixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>
#include <qrencode.h>

namespace orvek {
namespace {

// Draws each dark module as an 8 by 8 block of black pixels on white, inside a border of 4
// modules. A code 21 modules wide gives (21 + 2 * 4) * 8 = 232 pixels a side.
QImage qrImage(const char *text)
{
    // Version 0 lets the library pick the smallest code that holds the text, and the last argument
    // keeps upper and lower case apart.
    QRcode *code = QRcode_encodeString(text, 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    const int scale = 8;
    const int margin = 4;
    const int side = (code->width + 2 * margin) * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of a module's byte tells dark from light; the other bits say
            // which part of the code it belongs to.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                    image.setPixel((x + margin) * scale + dx, (y + margin) * scale + dy, qRgb(0, 0, 0));
        }
    }
    QRcode_free(code);
    return image;
}

class SharedPartsTest : public test::SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        ControllerRegistry::instance().clear();
    }
    void TearDown() override
    {
        ControllerRegistry::instance().clear();
        // The selector test's answerer refers to locals of its body, so it must be gone before
        // another test opens a sheet.
        Messenger::instance().setSheetAnswerer({});
        SecureStoreFixture::TearDown();
    }
};

TEST_F(SharedPartsTest, ScannerDecodesCameraPicturesAndReportsOnlyTheFirstText)
{
    // The content as UTF-8 bytes in the code; the text comes back whole, accents,
    // symbols and ideographs included.
    const char *contents[] = {"upi://pay?pa=shop@bank&am=10", "Caf\u00e9 M\u00fcller \u20ac5 \u65e5\u672c\u8a9e",
                              "\u0928\u092e\u0938\u094d\u0924\u0947 \U0001F600"};
    for (const char *content : contents) {
        SCOPED_TRACE(content);
        EXPECT_EQ(QRScannerController::decodeImage(qrImage(content)), QStringList{QString::fromUtf8(content)});
    }
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(QRScannerController::decodeImage(blank).isEmpty());

    QRScannerController scanner;
    QSignalSpy scanned(&scanner, &QRScannerController::scanned);
    // A detection with no text, or with empty texts only, must not count as the first.
    scanner.handleDetection({});
    scanner.handleDetection({QString(), QString()});
    EXPECT_EQ(scanned.count(), 0);
    // Empty entries are passed over, so the barcode is the first text; the rest of this list and
    // the later call emit nothing.
    scanner.handleDetection({QString(), "8901234567890", "second"});
    scanner.handleDetection({"later"});
    ASSERT_EQ(scanned.count(), 1);
    EXPECT_EQ(scanned.at(0).at(0).toString(), "8901234567890");
}

TEST_F(SharedPartsTest, ClocksShareOneControllerShowingStoreTime)
{
    SharedParts parts;
    auto *first = parts.clock();
    auto *second = parts.clock();
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isTicking());
    EXPECT_FALSE(first->text().isEmpty());
    ControllerRegistry::instance().remove<ClockController>();
}

TEST_F(SharedPartsTest, WavesShareOneRunningControllerThatStopsWithItsRoute)
{
    SharedParts parts;
    auto *first = parts.wave();
    EXPECT_EQ(parts.wave(), first);
    EXPECT_TRUE(first->isRunning());
    // QPointer turns null when its object is destroyed, so the check below reads no freed memory.
    // No event loop runs in between: the removal has to delete at once.
    QPointer<WaveController> released = first;
    ControllerRegistry::instance().remove<WaveController>();
    EXPECT_TRUE(released.isNull());
}

TEST(RecordingWave, BarsSwingWithinTheBox)
{
    struct Case
    {
        double t;
        int bar;
        double x, top, bottom;
    };
    // A 60 by 24 box: bars 14.375 apart from 1.25. At t = 0 the first bar is at its
    // middle swing (s = 0.5, eased 0.5: 65 % of the height); at t = 0.25 at its full
    // height, at t = 0.75 at its least (30 %).
    const Case cases[] = {
        {0.0, 0, 1.25, 4.2, 19.8},
        {0.0, 4, 58.75, 0.29418, 23.70582},
        {0.25, 0, 1.25, 0.0, 24.0},
        {0.75, 0, 1.25, 8.4, 15.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "t=" << c.t << " bar " << c.bar);
        const auto bars = WaveController::bars(c.t, 60, 24);
        ASSERT_EQ(bars.size(), 5);
        EXPECT_NEAR(bars[c.bar].x, c.x, 1e-4);
        // Bars stand evenly about the middle: 65 % of 24 is 15.6, which leaves (24 - 15.6) / 2 =
        // 4.2 above and below, hence 4.2 and 19.8.
        EXPECT_NEAR(bars[c.bar].top, c.top, 1e-4);
        EXPECT_NEAR(bars[c.bar].bottom, c.bottom, 1e-4);
    }
}

TEST_F(SharedPartsTest, CountryPickerSearchesNamesAndPrefixes)
{
    CountryPickerController picker;
    picker.onInit();
    ASSERT_GT(picker.allCountries().size(), 200);
    EXPECT_EQ(picker.filteredCountries().size(), picker.allCountries().size());

    picker.search("GERM");
    ASSERT_EQ(picker.filteredCountries().size(), 1);
    EXPECT_EQ(picker.filteredCountries().first().isoCode, "DE");

    picker.search("+91");
    ASSERT_FALSE(picker.filteredCountries().isEmpty());
    for (const auto &country : picker.filteredCountries())
        EXPECT_TRUE(country.phonePrefix.contains("+91") || country.name.contains("+91"));

    picker.search(" Kingdom");
    ASSERT_EQ(picker.filteredCountries().size(), 1);
    picker.search(" kingdomx");
    EXPECT_TRUE(picker.filteredCountries().isEmpty());
    picker.clearSearch();
    EXPECT_EQ(picker.filteredCountries().size(), picker.allCountries().size());

    QTemporaryDir dir;
    // A file that cannot be read leaves an empty list and still ends the loading state.
    CountryPickerController broken(dir.filePath("missing.json"));
    broken.onInit();
    EXPECT_TRUE(broken.filteredCountries().isEmpty());
    EXPECT_FALSE(broken.isLoading());
}

TEST_F(SharedPartsTest, CountryPickerReturnsTheChosenCountryOrNothing)
{
    Messenger::instance().setSheetAnswerer([](const QString &, const QVariantMap &properties) {
        auto *picker = qobject_cast<CountryPickerController *>(properties.value("controller").value<QObject *>());
        picker->search("saudi");
        // With no match, value(0) is an invalid QVariant, the same answer as a dismissed sheet,
        // and the ASSERT below fails.
        return QVariant(picker->filteredForView().value(0));
    });
    const auto chosen = QCoro::waitFor(showCountryPickerBottomSheet());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->phonePrefix, "+966");
    // Neither a choice nor a dismissal may leave the picker's controller registered.
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<CountryPickerController>());

    Messenger::instance().setSheetAnswerer([](const QString &, const QVariantMap &) { return QVariant(); });
    EXPECT_FALSE(QCoro::waitFor(showCountryPickerBottomSheet()).has_value());
    EXPECT_FALSE(ControllerRegistry::instance().isRegistered<CountryPickerController>());
}

TEST_F(SharedPartsTest, LocalisationSelectorAppliesTheChosenOption)
{
    auto *controller = ControllerRegistry::instance().put(new LocalisationController, true);
    QVariantMap shown;
    QString answer;
    // Captures by reference: each step sets `answer` before opening the selector and reads `shown`
    // after it. A null answer stands for a dismissed sheet.
    Messenger::instance().setSheetAnswerer([&](const QString &, const QVariantMap &properties) {
        shown = properties;
        return answer.isNull() ? QVariant() : QVariant(answer);
    });

    answer = "DE|Germany";
    QCoro::waitFor(controller->showSelector("country"));
    EXPECT_EQ(shown.value("title").toString(), "Select Country");
    EXPECT_EQ(shown.value("current").toString(), "IN|India");
    EXPECT_EQ(controller->locale(), "de_DE");
    // The code before the bar decides: DE is looked up and its name replaces "Anything". QQ is not
    // found, so the text after the bar is kept.
    EXPECT_EQ(controller->optionLabel("DE|Anything"), "Germany");
    EXPECT_EQ(controller->optionLabel("QQ|Elsewhere"), "Elsewhere");

    answer = "MMM d, yyyy hh:mm a";
    QCoro::waitFor(controller->showSelector("datetime"));
    EXPECT_EQ(shown.value("options").toStringList().size(), 20);
    EXPECT_EQ(controller->datetimeFormat(), "MMM d, yyyy hh:mm a");

    answer = QString(); // dismissed: nothing changes
    QCoro::waitFor(controller->showSelector("date"));
    EXPECT_TRUE(controller->dateFormat().isEmpty());
}

} // namespace
} // namespace orvek
