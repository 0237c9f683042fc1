/*
 * Checks how service and picture addresses are built from the configured base, and what the
 * getters return when a key is absent. Each test installs its own settings through
 * EnvConfig::install before calling the static getters, which read that shared state. The fixture
 * installs an empty set after each test, so no settings reach the next one.
 */
#include "core/utils/api_list.h"
#include "core/image/picture_address.h"

#include "flavors/flavors.h"
#include "core/utils/env_config.h"

#include <gtest/gtest.h>

using namespace orvek;

namespace {

class ApiListTest : public ::testing::Test
{
protected:
    void TearDown() override { EnvConfig::install({}); }
};

TEST_F(ApiListTest, AddressesJoinTheBaseWithExactlyOneSlash)
{
    // No slash, one or two at the end of the base must all lead to the same addresses.
    for (const char *base : {"https://api.example.com", "https://api.example.com/", "https://api.example.com//"}) {
        SCOPED_TRACE(base);
        EnvConfig::install({{QStringLiteral("SUPABASE_URL"), QString::fromLatin1(base)}});
        EXPECT_EQ(ApiList::serverAuthUrl(), QStringLiteral("https://api.example.com/auth/v1"));
        EXPECT_EQ(ApiList::refreshToken(), QStringLiteral("https://api.example.com/auth/v1/token"));
        EXPECT_EQ(ApiList::serverStorageUrl(), QStringLiteral("https://api.example.com/storage/v1/object"));
        EXPECT_EQ(pictureAddress(QStringLiteral("store-assets/s1/s1-logo.png")),
            QStringLiteral("https://api.example.com/storage/v1/object/store-assets/s1/s1-logo.png"));
        EXPECT_EQ(pictureAddress(QStringLiteral("product-assets/s1/p1-tea.png")),
            QStringLiteral("https://api.example.com/storage/v1/object/product-assets/s1/p1-tea.png"));
    }
}

TEST_F(ApiListTest, BaseWithAPathKeepsIt)
{
    EnvConfig::install({{QStringLiteral("SUPABASE_URL"), QStringLiteral("http://127.0.0.1:54321/pos/")}});
    EXPECT_EQ(ApiList::refreshToken(), QStringLiteral("http://127.0.0.1:54321/pos/auth/v1/token"));
    // The base itself comes back as configured, final slash included; the slash is dropped only in
    // joined addresses.
    EXPECT_EQ(F::baseEndpoint(), QStringLiteral("http://127.0.0.1:54321/pos/"));
}

TEST_F(ApiListTest, AbsentKeysReadAsEmptyText)
{
    EnvConfig::install({{QStringLiteral("SUPABASE_URL"), QStringLiteral("https://api.example.com")}});
    EXPECT_EQ(ApiList::supabaseApiKey(), QString());
    EXPECT_EQ(Links::docs(), QString());
    EXPECT_EQ(Tamzi::logoUrl(), QString());
    // The name has a value even though no key here supplies one.
    EXPECT_FALSE(F::name().isEmpty());

    // Installing replaces the earlier settings instead of adding to them, so the base set above is
    // gone by the last check.
    EnvConfig::install({{QStringLiteral("DOCS_URL"), QStringLiteral("https://docs.example")},
        {QStringLiteral("SUPABASE_API_KEY"), QStringLiteral("anon")}});
    EXPECT_EQ(Links::docs(), QStringLiteral("https://docs.example"));
    EXPECT_EQ(ApiList::supabaseApiKey(), QStringLiteral("anon"));
    EXPECT_EQ(ApiList::serverAuthUrl(), QStringLiteral("/auth/v1")); // no base: callers fail in their own way
}

} // namespace
