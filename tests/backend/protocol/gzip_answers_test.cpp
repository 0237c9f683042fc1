// Answers are gzip-compressed when the client asks and they are large enough,
// and inflate to exactly the bytes an uncompressed answer carries; answers of
// many MB leave in pieces and still arrive whole.
#include "../test_tables.h"

#include "backend/http/compression.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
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

// zlib's own gzip at the fastest level, in one run.
QByteArray zlibGzip(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return "<deflateInit2 failed>";
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray("<deflate failed>");
}

// A body compressed in several pieces is still one gzip member that inflates
// to the same bytes, whatever its size against the pieces': empty, one byte,
// just under, on and just over a piece boundary, many pieces. Text that repeats
// across a boundary tests that no piece leans on the one before it.
TEST(GzipAnswers, BodiesCompressedInPiecesInflateWhole)
{
    constexpr qsizetype kPiece = 4096;
    QByteArray text;
    for (int i = 0; text.size() < 12 * kPiece; ++i)
        text += "{\"name\":\"Product " + QByteArray::number(i % 97) + " عربي\",\"price\":" + QByteArray::number(i * 0.25)
                + "},";
    for (const qsizetype size : {qsizetype(0), qsizetype(1), kPiece - 1, kPiece, kPiece + 1, 3 * kPiece - 1,
                                 3 * kPiece, 3 * kPiece + 1, 12 * kPiece}) {
        SCOPED_TRACE(size);
        const QByteArray body = text.left(size);
        const QByteArray pieces = orvek::backend::gzipCompress(body, kPiece);
        EXPECT_EQ(gunzip(pieces), body);
        if (size > 2 * kPiece) {
            EXPECT_LT(pieces.size(), body.size() / 2);
        }
        // In one piece the frame around the blocks is byte for byte zlib's own.
        EXPECT_EQ(orvek::backend::gzipCompress(body, size + 1), zlibGzip(body));
    }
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

// Reads of many MB (the sales screen's catalogue runs to tens of MB) leave the
// server in pieces, as fast as each client takes them: every byte must arrive,
// once and in order, under the announced length, also while a second client
// takes another such answer on its own connection.
TEST(GzipAnswers, AnswersOfManyMegabytesArriveWholeAlsoToTwoClientsAtOnce)
{
    TestBackend backend;
    const auto shop = backend.createStoreWithMember("Large answers shop");
    constexpr int kRows = 30000; // about 17 MB of JSON
    backend.sql("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO test_items (id, store_id, name, code, qty, price, data, created_at) "
                "SELECT printf('00000000-0000-4000-8000-%012d', i), ?, 'Item ' || i || ' عربي', 'C' || i, i, "
                "i * 0.25, json_object('note', printf('%0300d', i * 7919)), '2024-05-01T10:00:00.000+00:00' FROM n",
                {kRows - 1, shop.storeId});
    const QString path = "/rest/v1/test_items?select=*&order=code";
    const auto identity = qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity"));

    const HttpResult plain = backend.clientFor(shop)->get(path, {identity});
    ASSERT_EQ(plain.status, 200);
    const nlohmann::ordered_json rows = plain.json();
    ASSERT_EQ(rows.size(), size_t(kRows));
    EXPECT_EQ(rows[1]["name"], "Item 1 عربي");
    EXPECT_EQ(rows.back()["qty"], 9999);
    // Compact JSON written once: parsed and written again it is the same text,
    // which a lost, doubled or misplaced piece would break.
    EXPECT_EQ(QByteArray::fromStdString(rows.dump()), plain.body);

    // Two clients on their own connections at once, one plain, one gzip.
    QNetworkAccessManager first;
    QNetworkAccessManager second;
    const auto request = [&](const QByteArray &acceptEncoding) {
        QNetworkRequest r(QUrl(backend.url().toString() + path));
        r.setRawHeader("apikey", backend.anonKey().toUtf8());
        r.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(shop.accessToken));
        r.setRawHeader("Accept-Encoding", acceptEncoding);
        return r;
    };
    std::unique_ptr<QNetworkReply> plainReply(first.get(request("identity")));
    std::unique_ptr<QNetworkReply> gzipReply(second.get(request("gzip")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return plainReply->isFinished() && gzipReply->isFinished(); }, 60000));
    // Compressed in several pieces, the answer is inflated whole by Qt's client as well.
    ASSERT_GT(plain.body.size(), 2 * orvek::backend::kGzipPieceBytes);
    const HttpResult inflatedByQt = backend.clientFor(shop)->get(path);
    EXPECT_EQ(inflatedByQt.header("Content-Encoding"), "gzip");
    EXPECT_TRUE(inflatedByQt.body == plain.body);
    ASSERT_EQ(plainReply->error(), QNetworkReply::NoError) << plainReply->errorString().toStdString();
    ASSERT_EQ(gzipReply->error(), QNetworkReply::NoError) << gzipReply->errorString().toStdString();
    const QByteArray compressed = gzipReply->readAll();
    EXPECT_EQ(gzipReply->rawHeader("Content-Encoding"), "gzip");
    EXPECT_EQ(gzipReply->rawHeader("Content-Length").toLongLong(), compressed.size());
    EXPECT_EQ(plainReply->rawHeader("Content-Length").toLongLong(), plain.body.size());
    EXPECT_TRUE(plainReply->readAll() == plain.body);
    EXPECT_TRUE(gunzip(compressed) == plain.body);
}

} // namespace
