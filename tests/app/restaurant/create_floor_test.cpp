// The floor editor against the real backend: telling stored pictures from
// local files, uploading a picked plan picture (gallery or camera) when the
// floor is saved, and keeping the stored picture when an upload fails.
#include "floors_tables_fixture.h"

#include "core/image/picture_address.h"
#include "restaurant/screens/create_floor/controllers/create_floor_controller.h"
#include "platform/camera/camera_picker.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

using namespace orvek;
using namespace orvek::test;

namespace {

// A camera that hands over the picture it was given.
class FloorEditorCamera final : public CameraPicker
{
public:
    // An empty optional handed in comes back unchanged from takePicture, so a test decides the
    // outcome of a shot when it builds the camera.
    explicit FloorEditorCamera(std::optional<QString> picture) : picture_(std::move(picture)) {}
    bool hasCamera() const override { return true; }
    // The argument is ignored and nothing is awaited inside, so the answer is ready without a real
    // device or a delay.
    QCoro::Task<std::optional<QString>> takePicture(int) override { co_return picture_; }

private:
    std::optional<QString> picture_;
};

TEST(FloorEditorAddress, TellsStoredPicturesFromLocalFiles)
{
    const struct
    {
        const char *text;
        bool network;
    } cases[] = {
        {"https://cdn.example.com/plans/a.png", true},
        {"HTTP://CDN.EXAMPLE.COM/a.png", true},
        {"  https://cdn.example.com/a.png  ", true},
        {"ftp://cdn.example.com/a.png", false},
        {"http:///a.png", false},
        {"https://", false},
        {"C:\\plans\\a.png", false},
        {"C:/plans/a.png", false},
        {"/home/shop/plan.png", false},
        {"plan.png", false},
        {"", false},
        {"   ", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(_isNetworkUrl(QString::fromUtf8(c.text)), c.network);
    }
}

class FloorEditor : public FloorsTablesFixture
{
protected:
    // The editor goes first because it was built from the options the fixture supplies. Left to
    // the destructor of this class, it would outlive the fixture's own teardown.
    void TearDown() override
    {
        editor.reset();
        FloorsTablesFixture::TearDown();
    }
    // May be called repeatedly in one test. The recorded answers are cleared so that a loop sees
    // only those of the newest editor, and the assignment destroys the previous one before onInit
    // runs on its successor. Without a camera argument the controller gets a null pointer.
    void open(QVariant argument = {}, std::unique_ptr<CameraPicker> camera = {})
    {
        closedWith.clear();
        editor = std::make_unique<CreateFloorController>(screenOptions(argument), std::move(camera));
        editor->onInit();
    }
    // The picture is written into the test's temporary folder, so a second call with the same name
    // overwrites the first file. A failed save is only reported, since a fatal assertion cannot be
    // used in a function that returns a value.
    QString picture(const QString &name, QColor colour)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QDir(folder.path()).filePath(name);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // The picture text is written straight into the row and then read back through the service, so
    // the editor gets a model as the client parses it, whatever form the text had. Taking the
    // first floor relies on the fixture's floor being the only one, so seed no others before
    // calling this.
    FloorsModel storedFloor(const std::string &planImage)
    {
        backend.sql("UPDATE restaurant_floors SET plan_image_url = ? WHERE id = ?", {planImage, floorId});
        const auto floors = awaitTask(FloorServices(*client).getFloors());
        EXPECT_TRUE(floors && !floors->isEmpty());
        return floors->first();
    }
    // Returned as Json rather than text, so a NULL column stays distinct from an empty string. The
    // row must exist, because the first result is taken without a check.
    Json planImageOf(const std::string &id)
    {
        return backend.sql("SELECT plan_image_url FROM restaurant_floors WHERE id = ?", {id}).front()["plan_image_url"];
    }
    // The object a row's key names, read back from the bucket at the address a terminal builds.
    HttpResult fetch(const std::string &stored)
    {
        // The built address is absolute while the client is given a path, so everything before the
        // storage path is cut off. Starting from the stored key also puts the address building
        // itself under test.
        const QString address = pictureAddress(QString::fromStdString(stored));
        const qsizetype at = address.indexOf(QStringLiteral("/storage/v1/object/"));
        EXPECT_GE(at, 0) << address.toStdString();
        return backend.clientFor(member)->get(address.mid(at));
    }

    QTemporaryDir folder;
    std::unique_ptr<CreateFloorController> editor;
};

TEST_F(FloorEditor, TwoNewFloorsWithOnePictureNameKeepTheirOwnPictures)
{
    // Two folders are needed for two files of one name; in a single folder the blue picture would
    // replace the red one before either was uploaded.
    QTemporaryDir second;
    const QString red = picture(QStringLiteral("plan.png"), Qt::red);
    QImage blueImage(32, 24, QImage::Format_RGB32);
    blueImage.fill(Qt::blue);
    const QString blue = QDir(second.path()).filePath(QStringLiteral("plan.png"));
    ASSERT_TRUE(blueImage.save(blue, "PNG"));

    for (const auto &[name, path] : {std::pair{"Terrace", red}, std::pair{"Garden", blue}}) {
        open();
        editor->setName(QString::fromLatin1(name));
        editor->imagePicker()->useGalleryFile(QUrl::fromLocalFile(path));
        awaitTask(editor->submit());
        EXPECT_EQ(closedWith, QVariantList{true});
    }
    // Sorted by name, so row 0 is Garden with the blue picture and row 1 is Terrace with the red
    // one.
    const auto rows = backend.sql("SELECT name, plan_image_url FROM restaurant_floors WHERE name IN ('Terrace', "
                                  "'Garden') ORDER BY name",
                                  {});
    ASSERT_EQ(rows.size(), 2u);
    // Keys, not addresses: every terminal builds the address from the backend it reaches.
    // The picture is kept under the picture policy, a JPEG named after the file chosen.
    const QRegularExpression shape(QStringLiteral("^store-assets/%1/[0-9a-f-]{36}-plan\\.jpg$")
                                       .arg(QString::fromStdString(member.storeId)));
    const auto garden = rows[0]["plan_image_url"].get<std::string>();
    const auto terrace = rows[1]["plan_image_url"].get<std::string>();
    EXPECT_TRUE(shape.match(QString::fromStdString(garden)).hasMatch()) << garden;
    EXPECT_TRUE(shape.match(QString::fromStdString(terrace)).hasMatch()) << terrace;
    EXPECT_NE(garden, terrace);
    const auto gardenObject = fetch(garden);
    ASSERT_EQ(gardenObject.status, 200);
    EXPECT_EQ(gardenObject.header("Content-Type"), "image/jpeg");
    QImage stored;
    ASSERT_TRUE(stored.loadFromData(gardenObject.body, "JPEG"));
    // JPEG keeps a colour only nearly.
    const QColor pixel = stored.pixelColor(0, 0);
    // Pure blue is (0, 0, 255) and the other floor's red is (255, 0, 0). The limits of 200 and 50
    // leave room for JPEG loss, yet a mix-up of the two pictures would miss both.
    EXPECT_GT(pixel.blue(), 200);
    EXPECT_LT(pixel.red(), 50);
}

TEST_F(FloorEditor, AStoredPictureIsWrittenBackWithoutAnUpload)
{
    const std::string key = "store-assets/" + member.storeId + "/f1-ground.png";
    // A foreign address and a bare key are written back as they were. An address into the storage
    // path is cut down to what follows /storage/v1/object/, so the third case ends as the same key
    // as the second, whatever host and port it carried.
    const struct
    {
        const char *name;
        std::string stored;
        std::string written;
    } cases[] = {
        {"elsewhere", "https://cdn.example.com/plans/ground.png", "https://cdn.example.com/plans/ground.png"},
        {"key", key, key},
        // A row of the days addresses were kept, at a port the backend has left since.
        {"old_address", "http://127.0.0.1:54351/storage/v1/object/" + key, key},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(floorArgument(storedFloor(c.stored)));
        EXPECT_TRUE(editor->isEditing());
        // This holds for the bare key as well, although a text without a scheme counts as a local
        // file. Were it taken for one, the save would try to upload it.
        EXPECT_TRUE(editor->planImageIsNetwork());
        editor->setName(QStringLiteral("Ground Floor"));
        awaitTask(editor->submit());
        EXPECT_EQ(closedWith, QVariantList{true});
        EXPECT_EQ(planImageOf(floorId), c.written);
    }
}

TEST_F(FloorEditor, ARemovedPictureIsWrittenAsAnEmptyText)
{
    open(floorArgument(storedFloor("https://cdn.example.com/plans/ground.png")));
    editor->removeImage();
    awaitTask(editor->submit());
    EXPECT_EQ(closedWith, QVariantList{true});
    // An empty text, not NULL: a Json null would not compare equal to it.
    EXPECT_EQ(planImageOf(floorId), "");
}

TEST_F(FloorEditor, AFailedUploadKeepsTheStoredPictureAndTheForm)
{
    QFile large(QDir(folder.path()).filePath(QStringLiteral("huge.png")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // This makes 11534336 bytes of the letter x, so the file exists and can be read, but is no
    // picture.
    large.write(QByteArray(11 * 1024 * 1024, 'x'));
    // Closing flushes the buffered bytes, so the upload finds the file at its full size.
    large.close();
    const struct
    {
        const char *name;
        QString path;
    } cases[] = {
        {"a file that is gone", QDir(folder.path()).filePath(QStringLiteral("gone.png"))},
        {"a picture the bucket finds too large", large.fileName()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the message left by the first case would satisfy the check in the second.
        Messenger::instance().clearHistory();
        open(floorArgument(storedFloor("https://cdn.example.com/plans/ground.png")));
        editor->setName(QStringLiteral("Renamed"));
        // Handed on as a picked copy would be: the upload, not the picking, fails.
        emit editor->imagePicker()->picked(c.path);
        awaitTask(editor->submit());
        EXPECT_TRUE(closedWith.isEmpty());
        EXPECT_TRUE(toasted("Image upload failed.")) << Messenger::instance().history().join('|').toStdString();
        EXPECT_FALSE(editor->isSaving());
        EXPECT_EQ(editor->planImageUrl(), c.path);
        EXPECT_EQ(editor->name(), "Renamed");
        // The whole save is given up when the upload fails: neither the picture nor the new name
        // reaches the row, while the form keeps both for another try.
        EXPECT_EQ(planImageOf(floorId), "https://cdn.example.com/plans/ground.png");
        EXPECT_EQ(backend.sql("SELECT name FROM restaurant_floors WHERE id = ?", {floorId}).front()["name"], "Ground");
    }
}

TEST_F(FloorEditor, ABlankNameIsRefused)
{
    open();
    editor->setName(QStringLiteral("   "));
    awaitTask(editor->submit());
    EXPECT_EQ(editor->nameError(), "Name cannot be empty");
    EXPECT_TRUE(closedWith.isEmpty());
    // The one row is the fixture's own floor.
    EXPECT_EQ(backend.sql("SELECT count(*) AS n FROM restaurant_floors", {}).front()["n"], 1);
}

TEST_F(FloorEditor, ACameraPictureAndAnOddFileNameAreUploaded)
{
    const QString photo = picture(QStringLiteral("my plän 1.png"), Qt::green);
    open({}, std::make_unique<FloorEditorCamera>(photo));
    ASSERT_TRUE(editor->imagePicker()->hasCamera());
    editor->imagePicker()->takePhoto();
    // takePhoto returns before the picture is in the form, so the event loop has to run until it
    // shows up. The name already ends in jpg here, before any save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->planImageUrl().endsWith(QStringLiteral("/my plän 1.jpg")); }))
        << editor->planImageUrl().toStdString();
    editor->setName(QStringLiteral("Roof"));
    awaitTask(editor->submit());
    EXPECT_EQ(closedWith, QVariantList{true});
    const auto address = backend.sql("SELECT plan_image_url FROM restaurant_floors WHERE name = 'Roof'", {})
                             .front()["plan_image_url"]
                             .get<std::string>();
    // Letters kept, spaces dropped; the address a terminal builds percent-encodes them.
    EXPECT_TRUE(QString::fromStdString(address).endsWith(QStringLiteral("-myplän1.jpg"))) << address;
    // The letter ä is the two bytes C3 A4 in UTF-8, hence %C3%A4.
    EXPECT_TRUE(pictureAddress(QString::fromStdString(address)).endsWith(QStringLiteral("-mypl%C3%A4n1.jpg")));
    EXPECT_EQ(fetch(address).status, 200);
}

TEST_F(FloorEditor, BackAnswersTrueAndCancelFalse)
{
    open();
    editor->back();
    editor->cancel();
    // Both answers come from one editor, in the order of the calls. The extra parentheses keep the
    // comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(closedWith, (QVariantList{true, false}));
}

} // namespace
