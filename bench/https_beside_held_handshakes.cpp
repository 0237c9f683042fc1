// A terminal's request to a shop's https backend beside connections that hold
// the port without finishing a handshake (half of them silent, half with half a
// ClientHello), all from one other address and opened again as soon as the
// server drops them, as anyone on the shop's network could do: on a new
// connection (a handshake of its own, as a terminal's first request or its next
// one after a drop) and on the connection the terminal keeps open. The time is
// one request's; "unanswered" counts requests with no answer within 20 s, and
// "dropped" the held connections the server closed meanwhile.
#include "backend/local_backend.h"
#include "support/silent_connections.h"

#include "bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslError>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using orvek::backend::LocalBackend;
using orvek::test::SilentConnections;

namespace {

constexpr int kAnswerBoundMs = 20000;

struct HttpsShop
{
    QTemporaryDir dir;
    LocalBackend backend;
    QUrl stores;
    QSslCertificate certificate;

    HttpsShop()
    {
        LocalBackend::Options options{dir.path(), "127.0.0.1", 0, "bench-key"};
        options.tlsOnLoopback = true;
        stores = QUrl(backend.start(options).toString() + "/rest/v1/stores");
        QFile pem(dir.path() + "/tls/server-certificate.pem");
        if (pem.open(QIODevice::ReadOnly))
            certificate = QSslCertificate(pem.readAll(), QSsl::Pem);
    }
    quint16 port() const { return quint16(stores.port()); }
};

std::unique_ptr<HttpsShop> sharedShop;

HttpsShop &shop()
{
    if (!sharedShop)
        sharedShop = std::make_unique<HttpsShop>();
    return *sharedShop;
}

// One GET as a terminal that accepted the shop's certificate; true when answered 200 in time.
bool answered(QNetworkAccessManager &network)
{
    const HttpsShop &s = shop();
    QNetworkRequest request(s.stores);
    request.setRawHeader("apikey", "bench-key");
    request.setRawHeader("Authorization", "Bearer bench-key");
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(), [&](const QList<QSslError> &errors) {
        if (reply->sslConfiguration().peerCertificate() == s.certificate)
            reply->ignoreSslErrors(errors);
    });
    QElapsedTimer waited;
    waited.start();
    while (!reply->isFinished() && waited.elapsed() < kAnswerBoundMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!reply->isFinished())
        reply->abort();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
}

// `count` held handshakes from 127.0.0.2, opened again as they are dropped.
std::unique_ptr<SilentConnections> holdHandshakes(int count)
{
    auto held = std::make_unique<SilentConnections>(shop().port());
    held->reopenWhenClosed(true);
    const QHostAddress attacker(QStringLiteral("127.0.0.2"));
    held->open(attacker, count / 2, SilentConnections::Opening::SaysNothing);
    held->open(attacker, count - count / 2, SilentConnections::Opening::HalfAClientHello);
    // Every one reaches the port before the first request.
    QElapsedTimer waited;
    waited.start();
    while (held->connected() + held->closedByServer() < count && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return held;
}

void requestOnANewConnectionBesideHeldHandshakes(benchmark::State &state)
{
    shop();
    const auto held = holdHandshakes(int(state.range(0)));
    int unanswered = 0;
    for (auto _ : state) {
        QNetworkAccessManager terminal; // a connection, and a handshake, of its own
        if (!answered(terminal))
            ++unanswered;
    }
    state.counters["unanswered"] = unanswered;
    state.counters["dropped"] = held->closedByServer();
}
BENCHMARK(requestOnANewConnectionBesideHeldHandshakes)->Arg(0)->Arg(60)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void requestOnAKeptConnectionBesideHeldHandshakes(benchmark::State &state)
{
    shop();
    QNetworkAccessManager terminal;
    if (!answered(terminal))
        state.SkipWithError("the terminal's first request was not answered");
    const auto held = holdHandshakes(int(state.range(0)));
    int unanswered = 0;
    for (auto _ : state)
        if (!answered(terminal))
            ++unanswered;
    state.counters["unanswered"] = unanswered;
    state.counters["dropped"] = held->closedByServer();
}
BENCHMARK(requestOnAKeptConnectionBesideHeldHandshakes)->Arg(0)->Arg(60)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runCoreBenchmarks(argc, argv, [] { sharedShop.reset(); });
}
