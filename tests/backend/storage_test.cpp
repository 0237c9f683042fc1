// Storage buckets: upload and read back, overwrite rules, object paths that
// try to leave the bucket or the member's store, listing and removal within
// the store's folder, and the pictures-only rule.
#include "member_fixture.h"
#include "support/signin_seed.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace orvek::test;
using json = nlohmann::ordered_json;

namespace {

// Drives the picture store over HTTP and checks the answer together with what is left behind,
// either by reading the address again or by comparing the files under the data directory before
// and after. upload() and http act as a member of the shop, and rawRequest() goes around the HTTP
// client for paths that it would rewrite. StorageFolders builds on this with a small folder tree
// and a second shop, so that listing and removal can be tried against a neighbour's pictures. The
// base SetUp() has to run first, since store is copied from shop.
class Storage : public MemberFixture
{
protected:
    void SetUp() override
    {
        MemberFixture::SetUp();
        store = QString::fromStdString(shop.storeId);
    }
    HttpResult upload(const QString &path, const QByteArray &bytes, bool upsert = false)
    {
        // The type is image/png whatever the bytes are; tests that need another type build their
        // own request.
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
        // This text does not begin with "HTTP/1.1 4", so a failed connection fails the caller's
        // check instead of passing for a refusal.
        if (!socket.waitForConnected(5000))
            return "no connection";
        // Content-Length is counted from the body, as nothing fills it in here. x-upsert rules out
        // a 409 for a taken name, which also begins with 4 and would look like a refused path.
        socket.write(method + " " + path.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer "
                     + QByteArray::fromStdString(shop.accessToken) + "\r\nContent-Type: image/png\r\nx-upsert: true\r\n"
                     + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QByteArray answer;
        // Only the status line is wanted, so reading stops at the first line end, or once 5
        // seconds pass without new data.
        while (!answer.contains("\r\n") && socket.waitForReadyRead(5000))
            answer += socket.readAll();
        return answer.left(answer.indexOf("\r\n"));
    }
    QStringList filesUnderDataDir()
    {
        QStringList files;
        // Hidden files and subfolders are included so that a stray file shows up wherever it
        // lands. Folders themselves are not listed, so an empty one left behind goes unnoticed.
        QDirIterator it(backend.dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        // QDirIterator promises no order, and two lists can only be compared when both are sorted.
        files.sort();
        return files;
    }

    // The shop's id as a QString, because the object paths are built from QStrings.
    QString store;
};

TEST_F(Storage, UploadThenReadBackByAddress)
{
    const QString path = "store-assets/" + store + "/" + store + "-logo.png";
    auto r = upload(path, "PNGDATA");
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    // The key holds the bucket as well as the path inside it.
    EXPECT_EQ(r.json()["Key"], path.toStdString());

    TestHttp anyone(backend.url(), "");
    r = anyone.get("/storage/v1/object/" + path);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "PNGDATA");
    EXPECT_EQ(r.header("Content-Type"), "image/png");
    // The same object answers with and without "public/" in its address.
    EXPECT_EQ(anyone.get("/storage/v1/object/public/" + path).body, "PNGDATA");
    EXPECT_EQ(anyone.get("/storage/v1/object/store-assets/" + store + "/missing.png").status, 404);

    // A second upload needs x-upsert.
    r = upload(path, "OTHER");
    EXPECT_EQ(r.status, 409);
    // The refused upload must leave the first bytes in place, not just answer 409.
    EXPECT_EQ(anyone.get("/storage/v1/object/" + path).body, "PNGDATA");
    EXPECT_EQ(upload(path, "NEWER", true).status, 200);
    EXPECT_EQ(anyone.get("/storage/v1/object/" + path).body, "NEWER");
}

TEST_F(Storage, MultipartUploadsStoreTheFilePart)
{
    // Two parts, of which only the one with a filename is the picture; the cacheControl field must
    // not end up in it. The picture has a line break inside, so it has to be cut at the boundary
    // and not at the first line end: 4 + 2 + 5 = 11 bytes come back, without the break that
    // belongs to the closing boundary.
    const QByteArray body = "--XyZ\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                            "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"tea.jpg\"\r\n"
                            "Content-Type: image/jpeg\r\n\r\nJPEG\r\nBYTES\r\n--XyZ--\r\n";
    const QString path = "product-assets/" + store + "/p1-tea.jpg";
    auto r = http->request("POST", "/storage/v1/object/" + path, body, {{"Content-Type", "multipart/form-data; boundary=XyZ"}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    r = http->get("/storage/v1/object/" + path);
    EXPECT_EQ(r.body, "JPEG\r\nBYTES");
    // The type is the one the part declares, not the multipart type of the request.
    EXPECT_EQ(r.header("Content-Type"), "image/jpeg");
}

TEST_F(Storage, ProductPicturesNeedTheRightToCreateOrEditProducts)
{
    const struct
    {
        const char *granted;
        int status;
    } cases[] = {{"pos.sale", 403}, {"catalog.product.create", 200}, {"catalog.product.edit", 200}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.granted);
        const auto staff = backend.addMember(shop, makeRole(backend, shop.storeId, {c.granted}));
        const auto client = backend.clientFor(staff);
        // The right is part of the file name, so the two allowed uploads do not meet at one
        // address and end in a 409.
        const QString path = "product-assets/" + store + "/" + QString::fromLatin1(c.granted) + "-tea.png";
        const auto r = client->request("POST", "/storage/v1/object/" + path, QByteArray("PNG"),
                                       {{"Content-Type", "image/png"}});
        EXPECT_EQ(r.status, c.status) << r.body.toStdString();
        // A client takes "unauthorized" for an ended session and renews it, so a missing right
        // must not use that word.
        if (c.status == 403)
            EXPECT_FALSE(r.body.toLower().contains("unauthorized")) << r.body.toStdString();
    }
}

TEST_F(Storage, PathsOutsideTheBucketOrTheStoreAreRefused)
{
    // Taken before the first attempt, so a file written anywhere in the data directory shows as a
    // difference.
    const QStringList before = filesUnderDataDir();
    // Climbing is tried plainly and escaped: %2e is a dot, %2F a slash, %5C a backslash and %00 a
    // zero byte. "..%2F..%2Fescape.png" read after unescaping would land two levels above the
    // store's folder, beside the bucket. The others lack an object name or a store folder, name
    // another store or an unknown bucket, or end in .content-type, the suffix of the side files
    // that hold types.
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
        // The answer must be in the 400s: a 500 would mean the server stumbled over the path
        // rather than refused it.
        EXPECT_GE(r.status, 400) << path.toStdString() << " " << r.body.toStdString();
        EXPECT_LT(r.status, 500) << path.toStdString();
    }
    EXPECT_EQ(filesUnderDataDir(), before);

    // QNetworkAccessManager folds "." and ".." away before sending; a raw
    // request shows what the server does with them.
    for (const QString &path : {"store-assets/" + store + "/../../../../jwt-secret", "store-assets/" + store + "/./x.png",
                                "store-assets/" + store + "/../" + store + "/x.png"}) {
        // The last two paths would resolve to x.png in the member's own folder and are refused all
        // the same, so a dot segment is turned down for itself and not for where it leads.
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
        // Looks for the secret itself, since a body could give it away under any status.
        EXPECT_FALSE(r.body.contains(backend.backend().jwtSecret())) << path.toStdString();
    }

    // Uploads need a member of the store.
    TestHttp anon(backend.url(), backend.anonKey());
    const auto r = anon.request("POST", "/storage/v1/object/store-assets/" + store + "/x.png", "X", {{"Content-Type", "image/png"}});
    EXPECT_EQ(r.status, 401);
}

// The length is given because the data holds zero bytes, and a plain C string would end at the
// first: 8 + 4 + 4 = 16 bytes.
const QByteArray kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Starts each test with a.png, b.png and sub/c.png in the shop's folder and x.png in that of a
// second shop. A failed assertion in SetUp() keeps the test body from running on a half-built
// tree.
class StorageFolders : public Storage
{
protected:
    void SetUp() override
    {
        Storage::SetUp();
        other = backend.createStoreWithMember("Shop B");
        for (const char *name : {"a.png", "b.png", "sub/c.png"})
            ASSERT_EQ(upload("store-assets/" + store + "/" + name, kPng).status, 200);
        auto theirs = backend.clientFor(other);
        // Sent by the second shop's own member, because upload() acts for the first shop, which
        // may not write there.
        ASSERT_EQ(theirs->request("POST", "/storage/v1/object/store-assets/" + QString::fromStdString(other.storeId) + "/x.png",
                                  kPng, {{"Content-Type", "image/png"}}).status, 200);
    }
    // Takes the whole body so that malformed ones can be sent too. A null client stands for the
    // fixture's own member.
    HttpResult list(const json &body, TestHttp *as = nullptr)
    {
        return (as ? as : http.get())->request("POST", "/storage/v1/object/list/store-assets", QByteArray::fromStdString(body.dump()));
    }
    HttpResult remove(const json &body, TestHttp *as = nullptr)
    {
        return (as ? as : http.get())->request("DELETE", "/storage/v1/object/store-assets", QByteArray::fromStdString(body.dump()));
    }
    // Keeps the order of the answer, which the sorting cases rely on. It expects an array of
    // objects, so an error answer should be ruled out by its status first.
    static std::vector<std::string> names(const HttpResult &r)
    {
        std::vector<std::string> out;
        for (const auto &entry : r.json())
            out.push_back(entry["name"]);
        return out;
    }

    TestBackend::Member other;
};

TEST_F(StorageFolders, ListingShowsOnlyTheStoresOwnFolder)
{
    const std::string mine = shop.storeId, theirs = other.storeId;
    // The bucket's root shows one folder although two stores have one, and another store's folder
    // looks just like a missing one: 200 with nothing in it. Limit 1 and offset 1 over a.png,
    // b.png, sub leave b.png. Searching "B" ignores case and matches the start of a name, as "sub"
    // also holds a b and is not found.
    const std::vector<std::pair<json, std::vector<std::string>>> cases = {
        {{{"prefix", ""}}, {mine}},
        {{{"prefix", mine}}, {"a.png", "b.png", "sub"}},
        {{{"prefix", mine + "/"}, {"limit", 1}, {"offset", 1}}, {"b.png"}},
        {{{"prefix", mine}, {"sortBy", {{"column", "name"}, {"order", "desc"}}}}, {"sub", "b.png", "a.png"}},
        {{{"prefix", mine}, {"search", "B"}}, {"b.png"}},
        {{{"prefix", mine}, {"sortBy", {{"column", "created_at"}, {"order", "asc"}}}, {"search", "s"}}, {"sub"}},
        {{{"prefix", mine + "/sub"}}, {"c.png"}},
        {{{"prefix", mine + "/nothing"}}, {}},
        {{{"prefix", theirs}}, {}},
        {{{"prefix", theirs + "/x.png"}}, {}},
    };
    for (const auto &[body, expected] : cases) {
        SCOPED_TRACE(body.dump());
        const auto r = list(body);
        ASSERT_EQ(r.status, 200) << r.body.toStdString();
        EXPECT_EQ(names(r), expected);
    }
    // Without sortBy the names come in ascending order, so index 2 is the folder "sub" and index 0
    // is a.png.
    const json entries = list({{"prefix", mine}}).json();
    EXPECT_TRUE(entries[2]["id"].is_null()) << "a folder";
    EXPECT_TRUE(entries[2]["metadata"].is_null());
    EXPECT_TRUE(entries[0]["id"].is_string());
    EXPECT_EQ(entries[0]["metadata"]["mimetype"], "image/png");
    EXPECT_EQ(entries[0]["metadata"]["size"], kPng.size());

    // A path that climbs is an error here, unlike the plain name of another store above, which
    // gives an empty list. The rest are values of the wrong type, below zero, or a column that
    // cannot be sorted by.
    for (const json &bad : {json{{"prefix", mine + "/../" + theirs}}, json{{"limit", -1}}, json{{"offset", "x"}},
                            json{{"sortBy", {{"column", "size"}}}}, json{{"prefix", 5}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(list(bad).status, 400);
    }
    EXPECT_EQ(http->request("POST", "/storage/v1/object/list/store-assets", "{oops").status, 400);
    EXPECT_EQ(http->request("POST", "/storage/v1/object/list/no-such-bucket", "{}").status, 404);
    TestHttp anon(backend.url(), backend.anonKey());
    EXPECT_EQ(list({{"prefix", mine}}, &anon).status, 401);
}

TEST_F(StorageFolders, RemovingTakesOnlyTheStoresOwnObjects)
{
    const QString theirs = QString::fromStdString(other.storeId);
    const QStringList before = filesUnderDataDir();
    // The last list starts with a path that could be removed and follows it with a number. The
    // request is refused as a whole, and the comparison of files further down shows that a.png was
    // not taken first.
    for (const json &bad : {json{{"prefixes", {store.toStdString() + "/../../jwt-secret"}}}, json{{"prefixes", "x"}},
                            json{{"prefixes", json::array()}}, json{{"prefixes", {store.toStdString() + "/a.png.content-type"}}},
                            json{{"prefixes", {store.toStdString() + "/a.png", 7}}}}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_EQ(remove(bad).status, 400);
    }
    TestHttp anon(backend.url(), backend.anonKey());
    EXPECT_EQ(remove({{"prefixes", {store.toStdString() + "/a.png"}}}, &anon).status, 401);
    EXPECT_EQ(filesUnderDataDir(), before);

    // Four paths and one removal: another store's picture, a missing one and a folder are passed
    // over without an error, and the answer names only what went.
    auto r = remove({{"prefixes", {store.toStdString() + "/a.png", theirs.toStdString() + "/x.png",
                                   store.toStdString() + "/missing.png", store.toStdString() + "/sub"}}});
    ASSERT_EQ(r.status, 200) << r.body.toStdString();
    EXPECT_EQ(names(r), std::vector<std::string>{store.toStdString() + "/a.png"});
    EXPECT_EQ(r.json()[0]["bucket_id"], "store-assets");
    EXPECT_EQ(http->get("/storage/v1/object/store-assets/" + store + "/a.png").status, 404);
    EXPECT_EQ(http->get("/storage/v1/object/store-assets/" + theirs + "/x.png").status, 200);
    // Naming the folder "sub" does not take the pictures inside it.
    EXPECT_EQ(http->get("/storage/v1/object/store-assets/" + store + "/sub/c.png").status, 200);
    // filter() matches part of a path, so a leftover a.png.content-type would be found as well.
    EXPECT_EQ(filesUnderDataDir().filter("a.png"), QStringList()) << "the content type went with the object";

    // Emptied folders go away, as they do in the hosted storage.
    r = remove({{"prefixes", {store.toStdString() + "/sub/c.png", store.toStdString() + "/b.png"}}});
    EXPECT_EQ(names(r).size(), 2u);
    // The store's own folder has gone along with "sub", so the root of the bucket lists nothing;
    // the next upload has to create both again.
    EXPECT_EQ(names(list({{"prefix", ""}})), std::vector<std::string>{});
    EXPECT_EQ(upload("store-assets/" + store + "/sub/again.png", kPng).status, 200);
}

TEST_F(StorageFolders, AnObjectAndAFolderCannotShareAName)
{
    // The first path is already a folder, and the second would need the picture a.png to be one.
    for (const QString &path : {store + "/sub", store + "/a.png/inner.png"}) {
        SCOPED_TRACE(path.toStdString());
        // x-upsert replaces an object with another, but does not let one take the place of a
        // folder or the other way round.
        for (const bool upsert : {false, true}) {
            const auto r = upload("store-assets/" + path, kPng, upsert);
            EXPECT_EQ(r.status, 409) << r.body.toStdString();
        }
    }
    EXPECT_EQ(http->get("/storage/v1/object/store-assets/" + store + "/sub/c.png").status, 200);
}

TEST_F(Storage, OnlyPicturesAreStoredAndTheyAreServedAsDeclared)
{
    const QString base = "store-assets/" + store + "/";
    // Lets each case declare its own type, and sends no x-upsert since every name is used once.
    const auto send = [&](const QString &name, const QByteArray &type, const QByteArray &bytes) {
        return http->request("POST", "/storage/v1/object/" + base + name, bytes, {{"Content-Type", type}});
    };
    // A declared type is held to the accepted ones, so SVG, which can carry script, is refused
    // although it is an image type, and "image/png x" is refused despite its good bytes. For
    // application/octet-stream the bytes decide: the HTML gets 415 and kPng 200.
    const std::vector<std::tuple<const char *, QByteArray, QByteArray, int>> cases = {
        {"page.html", "text/html", "<script>alert(1)</script>", 415},
        {"data.json", "application/json", "{}", 415},
        {"drawing.svg", "image/svg+xml", "<svg onload=\"alert(1)\"/>", 415},
        {"doc.pdf", "application/pdf", "%PDF-1.4", 415},
        {"page", "application/octet-stream", "<html><script>alert(1)</script></html>", 415},
        {"odd", "image/png x", kPng, 415},
        {"logo.png", "image/png", kPng, 200},
        {"photo.jpg", "image/jpeg; charset=binary", "\xff\xd8\xff\xe0JFIF", 200},
        {"picked-without-extension", "application/octet-stream", kPng, 200},
    };
    for (const auto &[name, type, bytes, status] : cases) {
        SCOPED_TRACE(name);
        const auto r = send(name, type, bytes);
        EXPECT_EQ(r.status, status) << r.body.toStdString();
        if (status != 200) {
            EXPECT_EQ(r.json()["error"], "invalid_mime_type");
            // A refused upload must leave nothing to read at its address.
            EXPECT_EQ(http->get("/storage/v1/object/" + base + name).status, 404);
        }
    }
    // The request's own type is multipart/form-data, so the type of the part inside is what has to
    // be refused.
    const QByteArray multipart = "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"x.html\"\r\n"
                                 "Content-Type: text/html\r\n\r\n<script></script>\r\n--XyZ--\r\n";
    EXPECT_EQ(http->request("POST", "/storage/v1/object/" + base + "x.html", multipart,
                            {{"Content-Type", "multipart/form-data; boundary=XyZ"}}).status, 415);

    TestHttp anyone(backend.url(), "");
    auto r = anyone.get("/storage/v1/object/" + base + "photo.jpg");
    // The "; charset=binary" sent with the upload is dropped from the type that is served.
    EXPECT_EQ(r.header("Content-Type"), "image/jpeg");
    // Tells browsers to keep to the declared type instead of guessing from the bytes. This matters
    // because bytes that are no picture are stored when declared as image/png, as "PNGDATA" is in
    // the first test.
    EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
    // The upload did not say what it was; this type was found from its bytes.
    EXPECT_EQ(anyone.get("/storage/v1/object/" + base + "picked-without-extension").header("Content-Type"), "image/png");
    // The side file that holds a type is never served.
    EXPECT_EQ(anyone.get("/storage/v1/object/" + base + "logo.png.content-type").status, 404);
    EXPECT_EQ(anyone.get("/storage/v1/object/public/" + base + "logo.png.content-type").status, 404);
}

TEST_F(Storage, OversizedUploadsAre413)
{
    // 11 * 1024 * 1024 is 11,534,336 bytes. The test shows only that this much is too large, not
    // where the limit lies.
    const auto r = upload("product-assets/" + store + "/big.png", QByteArray(11 * 1024 * 1024, 'x'));
    EXPECT_EQ(r.status, 413);
    // The body repeats the status as text, not as a number.
    EXPECT_EQ(r.json()["statusCode"], "413");
}

} // namespace
