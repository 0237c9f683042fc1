// Pictures are kept in rows as their storage keys, and each terminal builds their address
// from the backend it is configured with; rows of the days addresses were kept still load,
// from wherever the backend is now.
#include "core/image/picture_address.h"

#include "core/utils/env_config.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

// This terminal reaches the backend by the shop's network address.
constexpr auto kConfigured = "https://10.0.0.5:54329";

struct PictureCase
{
    const char *name;
    const char *stored;
    const char *address; // where the terminal loads it from
    const char *kept;    // what a row keeps once the picture is saved again
    bool isStored;       // a stored picture, not a file of this device to upload
};

const PictureCase kPictures[] = {
    {"key", "product-assets/s1/p1-tea.png", "https://10.0.0.5:54329/storage/v1/object/product-assets/s1/p1-tea.png",
     "product-assets/s1/p1-tea.png", true},
    {"store_key", "store-assets/s1/s1-logo.png", "https://10.0.0.5:54329/storage/v1/object/store-assets/s1/s1-logo.png",
     "store-assets/s1/s1-logo.png", true},
    {"key_with_letters_beyond_ascii", "store-assets/s1/f1-myplän1.png",
     "https://10.0.0.5:54329/storage/v1/object/store-assets/s1/f1-mypl%C3%A4n1.png", "store-assets/s1/f1-myplän1.png",
     true},
    {"old_address_at_loopback", "http://127.0.0.1:54351/storage/v1/object/product-assets/s1/p1-tea.png",
     "https://10.0.0.5:54329/storage/v1/object/product-assets/s1/p1-tea.png", "product-assets/s1/p1-tea.png", true},
    {"old_address_encoded", "http://127.0.0.1:54351/storage/v1/object/store-assets/s1/f1-mypl%C3%A4n1.png",
     "https://10.0.0.5:54329/storage/v1/object/store-assets/s1/f1-mypl%C3%A4n1.png", "store-assets/s1/f1-myplän1.png",
     true},
    {"old_public_address", "http://192.168.1.4:54329/storage/v1/object/public/product-assets/s1/p1-tea.png",
     "https://10.0.0.5:54329/storage/v1/object/product-assets/s1/p1-tea.png", "product-assets/s1/p1-tea.png", true},
    {"picture_elsewhere", "https://cdn.example.com/p/tea.png", "https://cdn.example.com/p/tea.png",
     "https://cdn.example.com/p/tea.png", true},
    {"another_bucket_elsewhere", "https://cdn.example.com/storage/v1/object/other/tea.png",
     "https://cdn.example.com/storage/v1/object/other/tea.png", "https://cdn.example.com/storage/v1/object/other/tea.png",
     true},
    {"file_of_this_device", "/home/till/Pictures/tea.png", "/home/till/Pictures/tea.png", "/home/till/Pictures/tea.png",
     false},
    {"bucket_without_object", "product-assets/", "product-assets/", "product-assets/", false},
    {"nothing", "", "", "", false},
};

class PictureAddress : public ::testing::Test
{
protected:
    void SetUp() override { EnvConfig::install({{QStringLiteral("SUPABASE_URL"), QString::fromLatin1(kConfigured)}}); }
    void TearDown() override { EnvConfig::install({}); }
};

TEST_F(PictureAddress, EachTerminalLoadsFromItsBackendAndRowsKeepKeys)
{
    for (const PictureCase &c : kPictures) {
        SCOPED_TRACE(c.name);
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(pictureAddress(stored), QString::fromUtf8(c.address));
        EXPECT_EQ(pictureToStore(stored), QString::fromUtf8(c.kept));
        EXPECT_EQ(isStoredPicture(stored), c.isStored);
        EXPECT_EQ(shownPicture(stored), c.isStored ? QString::fromUtf8(c.address) : stored);
    }
}

TEST_F(PictureAddress, AnotherTerminalBuildsItsOwnAddress)
{
    const QString key = pictureKey(QString::fromLatin1(kProductPictures), QStringLiteral("s1/p1-tea.png"));
    EXPECT_EQ(key, "product-assets/s1/p1-tea.png");
    EnvConfig::install({{QStringLiteral("SUPABASE_URL"), QStringLiteral("http://127.0.0.1:54329/")}});
    EXPECT_EQ(pictureAddress(key), "http://127.0.0.1:54329/storage/v1/object/product-assets/s1/p1-tea.png");
}

} // namespace
