#pragma once

#include "backend/http/http_types.h"

#include <QAbstractHttpServer>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace orvek::backend {

// QtHttpServer front: turns each request into an HttpRequest, asks the
// handler, writes the answer. A test hook can hold answers back.
class HttpServer : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest &)>;
    explicit HttpServer(Handler handler, QObject *parent = nullptr);

    // Answers to requests whose path starts with `pathPrefix` (all when
    // empty) are sent `delay` after they are ready. The work itself is
    // already done (and committed) when the wait starts.
    void setResponseDelay(std::chrono::milliseconds delay, const QString &pathPrefix = {});

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    std::chrono::milliseconds delayFor(const QString &path) const;

    Handler m_handler;
    mutable std::mutex m_delayMutex;
    std::chrono::milliseconds m_delay{0};
    QString m_delayPrefix;
};

} // namespace orvek::backend
