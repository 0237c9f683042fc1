#include "platform/reachability/reachability.h"

#include "platform/backend_client/certificate_trust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace orvek {

namespace {

// A connection that was made and then broken off or answered with something other
// than http: what an https server does with a plain http request. A server that
// was not found, refused the connection or kept silent says nothing of its scheme.
bool brokenOffAfterConnecting(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProtocolFailure:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::ProtocolUnknownError:
        return true;
    default:
        return false;
    }
}

} // namespace

QCoro::Task<Reachability::Answer> Reachability::probe(QUrl url, std::shared_ptr<const CertificateTrust> trust,
                                                      std::chrono::milliseconds timeout)
{
    if (!url.isValid() || url.scheme().isEmpty())
        co_return Answer{};
    QNetworkAccessManager manager;
    if (trust)
        CertificateTrust::guard(manager, trust);
    QNetworkRequest request(url);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.head(request));
    co_await reply.get();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(),
                  CertificateTrust::refusedFingerprint(*reply)};
    if (answer.reachable || url.scheme() != QLatin1String("http") || !brokenOffAfterConnecting(reply->error()))
        co_return answer;
    // The same address over https: its certificate is checked as any other's (a
    // certificate not yet accepted still proves the scheme), and nothing but the
    // probe's own request goes over it.
    QUrl secure(url);
    secure.setScheme(QStringLiteral("https"));
    if (secure.port() < 0)
        co_return answer;
    auto probing = probe(secure, trust, timeout);
    const Answer overTls = co_await probing;
    answer.speaksHttps = overTls.reachable || !overTls.refusedCertificate.isEmpty();
    co_return answer;
}

} // namespace orvek
