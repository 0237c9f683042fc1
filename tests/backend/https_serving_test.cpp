// The backend on a shop's network speaks https only: with the certificate it makes at its
// first start (kept owner-only in the data directory, the same one at every later start) or
// with the shop's own; plain http stays for loopback, where the embedded backend serves its
// own terminal.
#include "backend/local_backend.h"
#include "backend/tls/tls_identity.h"
#include "support/silent_connections.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using orvek::backend::LocalBackend;
namespace tls = orvek::backend::tls;

namespace {

constexpr int kAnswerBound = 20000;

struct Fetched
{
    int status = 0; // 0: no HTTP answer
    QSslCertificate peer;
};

// One GET, trusting over https exactly `trusted` (the certificate a terminal accepted),
// besides what an authority vouches for; from a client of its own unless one is given
// (which keeps its connections open for the next request).
Fetched fetch(const QUrl &url, const QSslCertificate &trusted = {}, QNetworkAccessManager *from = nullptr)
{
    QNetworkAccessManager own;
    QNetworkAccessManager &network = from ? *from : own;
    QNetworkRequest request(url);
    request.setRawHeader("apikey", "k"); // every backend here is started with the key "k"
    request.setRawHeader("Authorization", "Bearer k");
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&](const QList<QSslError> &errors) {
        if (!trusted.isNull() && reply->sslConfiguration().peerCertificate() == trusted)
            reply->ignoreSslErrors(errors);
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, kAnswerBound)) << url.toString().toStdString();
    return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            reply->sslConfiguration().peerCertificate()};
}

// What a plain-http client gets from the port: the bytes it received before the connection ended.
QByteArray plainHttpAnswer(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(socket.waitForConnected(kAnswerBound));
    socket.write("GET /rest/v1/stores HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray received;
    // Bounded: a server that neither answers nor hangs up has given no answer either.
    (void)QTest::qWaitFor(
        [&] {
            received += socket.readAll();
            return received.startsWith("HTTP/") || socket.state() == QAbstractSocket::UnconnectedState;
        },
        kAnswerBound);
    return received + socket.readAll();
}

QSslCertificate certificateIn(const QString &file)
{
    QFile pem(file);
    if (!pem.open(QIODevice::ReadOnly))
        return {};
    const auto chain = QSslCertificate::fromData(pem.readAll(), QSsl::Pem);
    return chain.isEmpty() ? QSslCertificate() : chain.front();
}

struct ListenCase
{
    const char *name;
    const char *address;
    bool tlsOnLoopback;
    bool https;
};

TEST(HttpsServing, BeyondLoopbackOrWhenAskedOnlyHttpsAnswers)
{
    const ListenCase cases[] = {
        {"loopback", "127.0.0.1", false, false},
        {"loopback_asked_for_https", "127.0.0.1", true, true},
        {"every_interface", "0.0.0.0", false, true},
    };
    for (const ListenCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        LocalBackend backend;
        LocalBackend::Options options{dir.path(), QString::fromLatin1(c.address), 0, "k"};
        options.tlsOnLoopback = c.tlsOnLoopback;
        const QUrl url = backend.start(options);
        EXPECT_EQ(url.scheme(), c.https ? "https" : "http");
        const quint16 port = quint16(url.port());
        const QByteArray plain = plainHttpAnswer(port);
        const QSslCertificate made = certificateIn(dir.path() + "/tls/server-certificate.pem");
        if (!c.https) {
            EXPECT_TRUE(plain.startsWith("HTTP/1.1 ")) << plain.left(40).toStdString();
            EXPECT_TRUE(backend.certificateFingerprint().isEmpty());
            EXPECT_FALSE(QFile::exists(dir.path() + "/tls")) << "nothing made for plain http";
            continue;
        }
        EXPECT_FALSE(plain.startsWith("HTTP/")) << "answered in the clear: " << plain.left(40).toStdString();
        const QUrl overLoopback(QStringLiteral("https://127.0.0.1:%1/rest/v1/stores").arg(port));
        EXPECT_EQ(fetch(overLoopback).status, 0) << "a certificate nobody accepted passes";
        const Fetched trusted = fetch(overLoopback, made);
        EXPECT_EQ(trusted.status, 200);
        EXPECT_EQ(trusted.peer, made);
        EXPECT_EQ(backend.certificateFingerprint(),
                  QString::fromLatin1(made.digest(QCryptographicHash::Sha256).toHex(':').toUpper()));
    }
}

TEST(HttpsServing, TheMadeCertificateIsKeptOwnerOnlyAndServedAgainAtEveryStart)
{
    QTemporaryDir dir;
    QString first;
    {
        LocalBackend backend;
        LocalBackend::Options options{dir.path(), "127.0.0.1", 0, "k"};
        options.tlsOnLoopback = true;
        backend.start(options);
        first = backend.certificateFingerprint();
        ASSERT_EQ(first.size(), 95);
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile(dir.path() + "/tls/server-key.pem").permissions() & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile(dir.path() + "/tls").permissions() & others, QFileDevice::Permissions());
    const QSslCertificate made = certificateIn(dir.path() + "/tls/server-certificate.pem");
    ASSERT_FALSE(made.isNull());
    EXPECT_TRUE(made.expiryDate().date().year() >= 9999) << "a terminal's accepted certificate never runs out";

    // Every later start serves the same one, on loopback or beyond.
    for (const char *address : {"127.0.0.1", "0.0.0.0"}) {
        SCOPED_TRACE(address);
        LocalBackend again;
        LocalBackend::Options options{dir.path(), QString::fromLatin1(address), 0, "k"};
        options.tlsOnLoopback = true;
        again.start(options);
        EXPECT_EQ(again.certificateFingerprint(), first);
    }

    // Half a pair (a start cut short) is made again, whole.
    QFile::remove(dir.path() + "/tls/server-certificate.pem");
    LocalBackend remade;
    LocalBackend::Options options{dir.path(), "127.0.0.1", 0, "k"};
    options.tlsOnLoopback = true;
    remade.start(options);
    EXPECT_NE(remade.certificateFingerprint(), first);
    EXPECT_EQ(remade.certificateFingerprint().size(), 95);
}

TEST(HttpsServing, TheShopsOwnCertificateIsServedOrRefusedAtStartWithTheReason)
{
    // Two pairs a shop might have been given.
    QTemporaryDir shopA, shopB, data;
    const tls::TlsIdentity a = tls::dataDirectoryTlsIdentity(shopA.path());
    tls::dataDirectoryTlsIdentity(shopB.path());
    const QString certificateA = shopA.path() + "/tls/server-certificate.pem";
    const QString keyA = shopA.path() + "/tls/server-key.pem";
    const QString keyB = shopB.path() + "/tls/server-key.pem";
    QFile notPem(data.path() + "/not.pem");
    ASSERT_TRUE(notPem.open(QIODevice::WriteOnly));
    notPem.write("not a certificate\n");
    notPem.close();

    {
        LocalBackend backend;
        LocalBackend::Options options{data.path(), "127.0.0.1", 0, "k"};
        options.tlsCertificateFile = certificateA;
        options.tlsKeyFile = keyA;
        const QUrl url = backend.start(options);
        EXPECT_EQ(url.scheme(), "https") << "a shop that gives a certificate wants https";
        EXPECT_EQ(backend.certificateFingerprint(), a.fingerprint());
        EXPECT_EQ(fetch(QUrl(url.toString() + "/rest/v1/stores"), a.certificate()).status, 200);
        EXPECT_FALSE(QFile::exists(data.path() + "/tls")) << "no certificate of its own beside the shop's";
    }

    struct Refusal
    {
        const char *name;
        QString certificate;
        QString key;
        const char *said;
    };
    const Refusal refusals[] = {
        {"key_of_another_certificate", certificateA, keyB, "is not the key of the certificate"},
        {"certificate_without_key", certificateA, {}, "needed together"},
        {"key_without_certificate", {}, keyA, "needed together"},
        {"missing_file", data.path() + "/missing.pem", keyA, "missing.pem"},
        {"not_a_certificate", data.path() + "/not.pem", keyA, "holds no PEM certificate"},
        {"not_a_key", certificateA, data.path() + "/not.pem", "holds no PEM private key"},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        LocalBackend backend;
        LocalBackend::Options options{data.path(), "0.0.0.0", 0, "k"};
        options.tlsCertificateFile = r.certificate;
        options.tlsKeyFile = r.key;
        try {
            backend.start(options);
            ADD_FAILURE() << "started";
        } catch (const std::runtime_error &error) {
            EXPECT_NE(std::string(error.what()).find(r.said), std::string::npos) << error.what();
        }
        EXPECT_FALSE(backend.isRunning());
        EXPECT_TRUE(backend.certificateFingerprint().isEmpty());
    }
}

// Connections that reach the port and never finish a handshake, silent or with half a
// ClientHello, hold nothing but themselves: a terminal's kept connection and its new ones
// are answered while they are all still open, each address may have only so many
// unfinished, and each has a deadline.
class HeldHandshakes : public ::testing::Test
{
protected:
    using Opening = orvek::test::SilentConnections::Opening;

    QUrl start(orvek::backend::tls::HandshakeBounds bounds)
    {
        LocalBackend::Options options{dir.path(), "127.0.0.1", 0, "k"};
        options.tlsOnLoopback = true;
        options.handshakes = bounds;
        const QUrl url = backend.start(options);
        made = certificateIn(dir.path() + "/tls/server-certificate.pem");
        return url;
    }
    // The n-th loopback address after the terminal's own 127.0.0.1.
    static QHostAddress loopback(int n) { return QHostAddress(quint32(0x7f000001 + n)); }

    QTemporaryDir dir;
    LocalBackend backend;
    QSslCertificate made;
};

TEST_F(HeldHandshakes, ATerminalIsAnsweredWhileSixtyConnectionsHoldTheirHandshakes)
{
    // No deadline ends a held handshake while the test runs, and no address has as many as its bound.
    const QUrl url = start({.perAddress = 16, .deadline = std::chrono::minutes(10)});
    const QUrl stores(url.toString() + "/rest/v1/stores");
    QNetworkAccessManager terminal;
    ASSERT_EQ(fetch(stores, made, &terminal).status, 200);

    orvek::test::SilentConnections held(quint16(url.port()));
    for (int address = 1; address <= 4; ++address) {
        held.open(loopback(address), 8, Opening::SaysNothing);
        held.open(loopback(address), 7, Opening::HalfAClientHello);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.connected() == 60; }, kAnswerBound)) << held.connected();

    EXPECT_EQ(fetch(stores, made, &terminal).status, 200) << "on the terminal's kept connection";
    EXPECT_EQ(fetch(stores, made).status, 200) << "on a new connection, with a handshake of its own";
    EXPECT_EQ(held.closedByServer(), 0) << "answered only once held handshakes were dropped";
    EXPECT_EQ(held.connected(), 60);
}

TEST_F(HeldHandshakes, EachAddressHasSoManyUnfinishedAndEachHandshakeADeadline)
{
    {
        SCOPED_TRACE("bound per address");
        const QUrl url = start({.perAddress = 4, .deadline = std::chrono::minutes(10)});
        orvek::test::SilentConnections held(quint16(url.port()));
        held.open(loopback(1), 5, Opening::SaysNothing);
        held.open(loopback(1), 5, Opening::HalfAClientHello);
        held.open(loopback(2), 4, Opening::SaysNothing);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held.closedByServer() >= 6 && held.connected() == 8; }, kAnswerBound))
            << held.closedByServer() << " closed, " << held.connected() << " open";
        EXPECT_EQ(fetch(QUrl(url.toString() + "/rest/v1/stores"), made).status, 200);
        EXPECT_EQ(held.closedByServer(), 6) << "the bound is each address's own";
        EXPECT_EQ(held.connected(), 8);
        backend.stop();
    }
    {
        SCOPED_TRACE("deadline");
        const QUrl url = start({.perAddress = 16, .deadline = std::chrono::milliseconds(200)});
        orvek::test::SilentConnections held(quint16(url.port()));
        held.open(loopback(1), 3, Opening::SaysNothing);
        held.open(loopback(1), 3, Opening::HalfAClientHello);
        EXPECT_TRUE(QTest::qWaitFor([&] { return held.closedByServer() == 6; }, kAnswerBound))
            << held.closedByServer();
        EXPECT_EQ(fetch(QUrl(url.toString() + "/rest/v1/stores"), made).status, 200);
    }
}

} // namespace
