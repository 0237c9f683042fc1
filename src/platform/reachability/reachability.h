#pragma once

#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

class CertificateTrust;

// Whether the backend the application talks to answers at all. Any HTTP answer counts
// (even an error status): something is there. No answer within the time limit, a
// refused connection or a name that does not resolve count as not reachable. It never
// fails.
class Reachability
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{3000};

    struct Answer
    {
        bool reachable = false;
        // An https backend that presented a certificate the trust did not accept: its
        // fingerprint. The handshake was broken off, so nothing was sent.
        QString refusedCertificate;
        // Asked over http, the server broke the connection off, and asked over https
        // at the same address it answered: the address was written with the wrong scheme.
        bool speaksHttps = false;
    };

    // Over https the backend's certificate must pass `trust` (a certificate an authority
    // vouches for passes without it).
    static QCoro::Task<Answer> probe(QUrl url, std::shared_ptr<const CertificateTrust> trust = {},
                                     std::chrono::milliseconds timeout = defaultTimeout);
};

} // namespace orvek
