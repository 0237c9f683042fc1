// Answers are gzip-compressed when the client asks and they are large enough,
// and inflate to exactly the bytes an uncompressed answer carries.
#include "../test_tables.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace orvek::test;

namespace {

QByteArray gunzip(const QByteArray &data)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return "<inflateInit2 failed>";
    QByteArray out;
    char chunk[65536];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray("<not a complete gzip stream>");
}

struct EncodingCase
{
    const char *acceptEncoding;
    const char *query;
    bool compressed;
};

TEST(GzipAnswers, CompressOnlyWhatTheClientAcceptsAboveTheThreshold)
{
    TestBackend backend;
    const auto shop = backend.createStoreWithMember("Gzip shop");
    for (int i = 0; i < 60; ++i)
        seedItem(backend, shop.storeId, {"Item " + std::to_string(i) + " عربي", "C" + std::to_string(i), i, i * 0.5,
                                         true, nullptr, nullptr});
    auto http = backend.clientFor(shop);
    const char *big = "test_items?select=*&order=name";
    const char *small = "test_items?select=name&name=eq.Item%201%20%D8%B9%D8%B1%D8%A8%D9%8A";
    const std::vector<EncodingCase> cases = {
        {"gzip", big, true},
        {"deflate, gzip;q=0.5", big, true},
        {"GZIP", big, true},
        {"gzip;q=0", big, false},
        {"identity", big, false},
        {"br", big, false},
        {"gzip", small, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.acceptEncoding) + " " + c.query);
        const QString path = "/rest/v1/" + QString::fromLatin1(c.query);
        const HttpResult plain = http->get(path, {qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity"))});
        const HttpResult r = http->get(path, {qMakePair(QByteArray("Accept-Encoding"), QByteArray(c.acceptEncoding))});
        ASSERT_EQ(plain.status, 200);
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(r.header("Content-Encoding") == "gzip", c.compressed);
        if (c.compressed) {
            EXPECT_LT(r.body.size(), plain.body.size() / 2);
            EXPECT_EQ(gunzip(r.body), plain.body);
            EXPECT_EQ(r.header("Vary"), "Accept-Encoding");
        } else {
            EXPECT_EQ(r.body, plain.body);
        }
    }
    // Left alone, Qt's client asks for gzip and inflates the answer itself.
    const HttpResult automatic = http->get(QString("/rest/v1/") + big);
    EXPECT_EQ(automatic.header("Content-Encoding"), "gzip");
    EXPECT_EQ(automatic.json().size(), 60u);
}

} // namespace
