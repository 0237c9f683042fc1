#include "platform/reachability/reachability.h"

#include "platform/backend_client/certificate_trust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace orvek {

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
    co_return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(),
                     CertificateTrust::refusedFingerprint(*reply)};
}

} // namespace orvek
