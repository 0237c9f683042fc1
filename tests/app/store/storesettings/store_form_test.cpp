// The store editor's field checks as one table, and pictures picked for upload (the
// logo's, as the product's and the floor's): scaled to at most 800 by 800 as JPEG,
// from a file or a scripted camera.
#include "core/image/image_sources.h"
#include "platform/camera/camera_picker.h"
#include "store/models/store_form.h"
#include "names/name_kinds.h"
#include "support/await_task.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace orvek::test {
namespace {

// Every row names its check by function pointer, which works because the six checks share one
// signature. An empty answer means the text passes; otherwise the answer is a message key, not the
// text a person reads.
TEST(StoreFormChecks, EachFieldAnswersItsMessageKey)
{
    struct Case
    {
        const char *what;
        QString (*check)(const QString &);
        const char *text;
        const char *key; // "" passes
    };
    // Blank text counts as empty before any length is measured, so "   " answers required, not too
    // short. The minimum length does count leading blanks: "Ab" has 2 characters and is refused, "
    // Ab" has 4 and passes. Name, address and phone must be filled, while an empty email, website
    // or UPI id passes.
    const Case cases[] = {
        {"name empty", storeform::nameError, "", "store_name_required"},
        {"name blanks", storeform::nameError, "   ", "store_name_required"},
        {"name two letters", storeform::nameError, "Ab", "store_name_min_length"},
        {"name two blanks and two letters", storeform::nameError, "  Ab", ""},
        {"name", storeform::nameError, "Corner Shop", ""},
        {"address blanks", storeform::addressError, " \t", "store_location_required"},
        {"address", storeform::addressError, "MG Road", ""},
        {"phone empty", storeform::phoneError, " ", "contact_number_required"},
        {"phone eight digits", storeform::phoneError, "98765432", "invalid_contact_number"},
        {"phone with code and blanks", storeform::phoneError, "+91 98765 43210", ""},
        {"phone letters", storeform::phoneError, "+91 98765 4321a", "invalid_contact_number"},
        {"phone too long", storeform::phoneError, "+91 98765 43210 99", "invalid_contact_number"},
        {"email empty", storeform::emailError, "  ", ""},
        {"email", storeform::emailError, "owner@shop.example", ""},
        {"email without domain", storeform::emailError, "owner@", "invalid_email_address"},
        {"email with blank", storeform::emailError, "own er@shop.com", "invalid_email_address"},
        {"website empty", storeform::websiteError, "", ""},
        {"website", storeform::websiteError, "https://www.shop.co.in/menu", ""},
        {"website bare", storeform::websiteError, "shop.com", ""},
        {"website no dot", storeform::websiteError, "localhost", "invalid_website_url"},
        {"upi empty", storeform::upiIdError, "", ""},
        {"upi", storeform::upiIdError, " shop.owner-1@okbank ", ""},
        {"upi one character", storeform::upiIdError, "a@bank", "invalid_upi_id"},
        {"upi digits after at", storeform::upiIdError, "shop@123", "invalid_upi_id"},
        {"upi no at", storeform::upiIdError, "shopbank", "invalid_upi_id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Qt treats a null QString and an empty one as equal, so a check may return either when
        // the text passes.
        EXPECT_EQ(c.check(QString::fromUtf8(c.text)), QString::fromLatin1(c.key));
    }
}

// The name's upper bound is the backend's, counted in letters whatever the script.
TEST(StoreFormChecks, ANameLongerThanTheStoreTakesIsRefusedUnderItsField)
{
    // The bound is read from the shared name rules, so the rows at and one over it move along when
    // it changes. The row with 222 letters is fixed and holds only while the bound stays below
    // 222.
    const auto longest = static_cast<qsizetype>(names::longestName(names::NameKind::Store));
    const struct
    {
        const char *what;
        // A QString rather than a literal, because the texts are built by repeating one letter.
        // The Malayalam letter is one QChar but three bytes in UTF-8, so a check that counted
        // bytes would refuse the name at the bound.
        QString name;
        const char *key;
    } cases[] = {
        {"at the bound", QString(longest, QLatin1Char('S')), ""},
        {"one over", QString(longest + 1, QLatin1Char('S')), "store_name_max_length"},
        {"222 letters", QString(222, QLatin1Char('S')), "store_name_max_length"},
        {"Malayalam at the bound", QString(longest, QChar(0x0D15)), ""},
        {"Malayalam one over", QString(longest + 1, QChar(0x0D15)), "store_name_max_length"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(storeform::nameError(c.name), QString::fromLatin1(c.key));
    }
    // The 100 is written out here, unlike the cases above, so this expected text must be kept in
    // step by hand if the bound for store names changes.
    EXPECT_EQ(storeform::message(QStringLiteral("store_name_max_length")),
              QStringLiteral("Store name must be at most 100 characters"));
}

// A camera that hands over one picture, written as a camera writes it, or nothing.
class ScriptedCamera : public CameraPicker
{
public:
    // Passing nullopt scripts a camera that comes back without a picture.
    explicit ScriptedCamera(std::optional<QImage> picture) : picture_(std::move(picture)) {}
    bool hasCamera() const override { return true; }
    // Nothing in the body awaits, so the task is already finished when the call returns. The path
    // stays nullopt when there is no picture, and no file is written then.
    QCoro::Task<std::optional<QString>> takePicture(int) override
    {
        std::optional<QString> path;
        if (picture_) {
            path = folder_.filePath(QStringLiteral("photo.jpg"));
            picture_->save(*path, "JPEG", 100);
        }
        co_return path;
    }

private:
    std::optional<QImage> picture_;
    // The folder is deleted together with the camera, so the path handed out is good only as long
    // as the camera lives.
    QTemporaryDir folder_;
};

// The size is asked of the reader without loading the picture into a QImage. A missing or
// unreadable file yields an empty format, so it fails here too. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
QSize savedSize(const QString &path)
{
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "jpeg");
    return reader.size();
}

TEST(PickedImages, AreScaledToTheLimitsAsJpeg)
{
    struct Case
    {
        const char *what;
        QSize picture, saved;
    };
    // The longer side decides the scale and the proportions stay: 4000 by 1000 shrinks by 800/4000
    // to 800 by 200, and 600 by 1200 by 800/1200 to 400 by 800. Pictures within the limit are
    // never enlarged, and 801 by 801 is just one pixel over.
    const Case cases[] = {
        {"small stays", {320, 200}, {320, 200}},
        {"wide", {4000, 1000}, {800, 200}},
        {"tall", {600, 1200}, {400, 800}},
        {"square", {801, 801}, {800, 800}},
    };
    QTemporaryDir folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::darkGreen);
        const QString source = folder.filePath(QString::fromLatin1(c.what) + QStringLiteral(".png"));
        ASSERT_TRUE(picture.save(source));

        // A picture from a file needs no camera, so the picker gets none.
        ImagePicker picker(nullptr);
        // The spy must be in place before the call: the signal is expected by the time
        // useGalleryFile returns, with no event loop run in between.
        QSignalSpy picked(&picker, &ImagePicker::picked);
        picker.useGalleryFile(QUrl::fromLocalFile(source));
        ASSERT_EQ(picked.size(), 1);
        const QString copy = picked.at(0).at(0).toString();
        EXPECT_EQ(savedSize(copy), c.saved);
        // The name the person knows the picture by is what the stored picture is named after.
        EXPECT_EQ(QFileInfo(copy).fileName(), QString::fromLatin1(c.what) + QStringLiteral(".jpg"));
    }

    // A file that cannot be read is announced once through the failed signal.
    ImagePicker unreadable(nullptr);
    QSignalSpy failed(&unreadable, &ImagePicker::failed);
    unreadable.useGalleryFile(QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.png"))));
    EXPECT_EQ(failed.size(), 1);
}

// JPEG keeps no transparency: what was see-through is white, as it showed on a light screen.
TEST(PickedImages, SeeThroughPartsTurnWhite)
{
    QTemporaryDir folder;
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QString source = folder.filePath(QStringLiteral("clear.png"));
    ASSERT_TRUE(clear.save(source));
    ImagePicker picker(nullptr);
    QSignalSpy picked(&picker, &ImagePicker::picked);
    picker.useGalleryFile(QUrl::fromLocalFile(source));
    ASSERT_EQ(picked.size(), 1);
    // This is the middle of the 40 by 30 picture. Qt::transparent is black with zero alpha, so
    // merely dropping the alpha would leave lightness near 0. The test asks for more than 240
    // instead of exactly 255 because JPEG is lossy.
    EXPECT_GT(QImage(picked.at(0).at(0).toString()).pixelColor(20, 15).lightness(), 240);
}

TEST(PickedImages, ComeFromTheCameraOrNotAtAll)
{
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(Qt::gray);
    ImagePicker withPhoto(std::make_unique<ScriptedCamera>(photo));
    // The 1600 by 1200 photo goes through the same limits as a gallery file: 800/1600 halves it to
    // 800 by 600.
    const std::optional<QString> path = awaitTask(withPhoto.photo());
    ASSERT_TRUE(path);
    EXPECT_EQ(savedSize(*path), QSize(800, 600));

    ImagePicker noCamera(std::make_unique<ScriptedCamera>(std::nullopt));
    QSignalSpy picked(&noCamera, &ImagePicker::picked);
    // Coming back without a picture shows in both ways a caller can learn of it: the task's result
    // is empty and no picked signal is sent.
    EXPECT_FALSE(awaitTask(noCamera.photo()));
    EXPECT_TRUE(picked.isEmpty());
}

} // namespace
} // namespace orvek::test
