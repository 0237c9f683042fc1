// Storage buckets: upload and read back, overwrite rules, and object paths
// that try to leave the bucket or the member's store.
#include "support/test_backend.h"
#include "support/test_http.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

class Storage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shop = backend.createStoreWithMember("Shop A");
        http = std::make_unique<TestHttp>(backend.url(), backend.anonKey());
        http->setToken(QString::fromStdString(shop.accessToken));
        store = QString::fromStdString(shop.storeId);
    }
    HttpResult upload(const QString &path, const QByteArray &bytes, bool upsert = false)
    {
        QList<QPair<QByteArray, QByteArray>> headers = {{"Content-Type", "image/png"}, {"cache-control", "max-age=3600"}};
        if (upsert)
            headers.append(qMakePair(QByteArray("x-upsert"), QByteArray("true")));
        return http->request("POST", "/storage/v1/object/" + path, bytes, headers);
    }
    // The status line of a request sent byte for byte over a plain socket.
    QByteArray rawRequest(const QByteArray &method, const QString &path, const QByteArray &body)
    {
        QTcpSocket socket;
        socket.connectToHost(backend.url().host(), quint16(backend.url().port()));
        if (!socket.waitForConnected(5000))
            return "no connection";
        socket.write(method + " " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer "
                     + QByteArray::fromStdString(shop.accessToken) + "\r\nContent-Type: image/png\r\nx-upsert: true\r\n"
                     + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QByteArray answer;
        while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
    }
    QStringList filesUnderDataDir()
    {
        QStringList files;
        QDirIterator it(backend.dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    TestBackend backend;
    TestBackend::Member shop;
    QString store;
    std::unique_ptr<TestHttp> http;
};

TEST_F(Storage, UploadThenReadBackByAddress)
{
    const QString path = "store-assets/" + store + "/" + store + "-logo.png";
    auto r = upload(path, "PNGDATA");
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(r.json()["Key"], path.toStdString());

    TestHttp anyone(backend.url(), "");
    r = anyone.get("/storage/v1/object/" + path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "PNGDATA");
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    EXPECT_EQ(anyone.get("/storage/v1/object/public/" + path).body, "PNGDATA");
    EXPECT_EQ(anyone.get("/storage/v1/object/store-assets/" + store + "/missing.png").status, 404);

    // A second upload needs x-upsert.
    r = upload(path, "OTHER");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(anyone.get("/storage/v1/object/" + path).body, "PNGDATA");
    EXPECT_EQ(upload(path, "NEWER", true).status, 200);
    EXPECT_EQ(anyone.get("/storage/v1/object/" + path).body, "NEWER");
}

TEST_F(Storage, MultipartUploadsStoreTheFilePart)
{
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"tea.jpg\"\r\n"
                            "Content-Type: image/jpeg\r\n\r\nJPEG\r\nBYTES\r\n--XyZ--\r\n";
    const QString path = "product-assets/" + store + "/p1-tea.jpg";
    auto r = http->request("POST", "/storage/v1/object/" + path, body, {{"Content-Type", "multipart/form-data; boundary=XyZ"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    r = http->get("/storage/v1/object/" + path);
    EXPECT_EQ(r.body, "JPEG\r\nBYTES");
    EXPECT_EQ(r.header("Content-Type"), "image/jpeg");
}

TEST_F(Storage, PathsOutsideTheBucketOrTheStoreAreRefused)
{
    const QStringList before = filesUnderDataDir();
    const QStringList attempts = {
        "store-assets/" + store + "/../../../jwt-secret",
        "store-assets/" + store + "/%2e%2e/%2e%2e/escape.png",
        "store-assets/" + store + "/..%2F..%2Fescape.png",
        "store-assets/" + store + "/a%5C..%5C..%5Cescape.png",
        "store-assets/" + store + "/nul%00.png",
        "store-assets//" + store + "/x.png",
        "store-assets/" + store,
        "unknown-bucket/" + store + "/x.png",
        "store-assets/someone-else/x.png",
        "store-assets/x.png",
        "store-assets/" + store + "/x.png.content-type",
    };
    for (const QString &path : attempts) {
        const auto r = upload(path, "EVIL", true);
        EXPECT_GE(r.status, 400) << path.toStdString() << " " << r.body.toStdString();
        EXPECT_LT(r.status, 500) << path.toStdString();
    }
    EXPECT_EQ(filesUnderDataDir(), before);

    // QNetworkAccessManager folds "." and ".." away before sending; a raw
    // request shows what the server does with them.
    for (const QString &path : {"store-assets/" + store + "/../../../../jwt-secret", "store-assets/" + store + "/./x.png",
                                "store-assets/" + store + "/../" + store + "/x.png"}) {
        const QByteArray status = rawRequest("POST", "/storage/v1/object/" + path, "EVIL");
        EXPECT_TRUE(status.startsWith("HTTP/1.1 4")) << path.toStdString() << " " << status.toStdString();
        EXPECT_TRUE(rawRequest("GET", "/storage/v1/object/" + path, {}).startsWith("HTTP/1.1 4")) << path.toStdString();
    }
    EXPECT_EQ(filesUnderDataDir(), before);

    // Reads cannot climb out either.
    for (const QString &path : {QString("store-assets/%2e%2e/%2e%2e/jwt-secret"), QString("store-assets/../jwt-secret"),
                                QString("public/store-assets/..%2F..%2Fjwt-secret")}) {
        const auto r = http->get("/storage/v1/object/" + path);
        EXPECT_GE(r.status, 400) << path.toStdString();
        EXPECT_FALSE(r.body.contains(backend.backend().jwtSecret())) << path.toStdString();
    }

    // Uploads need a member of the store.
    TestHttp anon(backend.url(), backend.anonKey());
    const auto r = anon.request("POST", "/storage/v1/object/store-assets/" + store + "/x.png", "X", {{"Content-Type", "image/png"}});
    EXPECT_EQ(r.status, 401);
}

TEST_F(Storage, OversizedUploadsAre413)
{
    const auto r = upload("product-assets/" + store + "/big.png", QByteArray(11 * 1024 * 1024, 'x'));
    EXPECT_EQ(r.status, 413);
    EXPECT_EQ(r.json()["statusCode"], "413");
}

} // namespace
