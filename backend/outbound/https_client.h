#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace orvek::backend::outbound {

// One call to a service outside the backend (an issue tracker, a tax authority).
struct Request
{
    QByteArray method = "POST";
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers; // may carry credentials: never logged
    QByteArray body;
    std::chrono::milliseconds timeout{30000};
};

struct Reply
{
    enum class Outcome {
        Answered, // any HTTP status; see `status`
        NotAllowed, // the address is neither https nor loopback: nothing was sent
        TimedOut,
        Failed, // no answer: refused connection, unknown host, TLS failure, …
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;
    QByteArray body;

    bool answered() const { return outcome == Outcome::Answered; }
    bool succeeded() const { return answered() && status >= 200 && status < 300; }
};

// A multipart/form-data body of one file part, and its Content-Type header value.
struct FormBody
{
    QByteArray contentType;
    QByteArray body;
};
FormBody fileForm(const QByteArray &fieldName, const QString &fileName, const QByteArray &data);

// The backend's one road to the outside. Calls run on the thread that owns the
// client (the server's), asynchronously: the request that asked for one has
// already committed its transaction, and other requests are served meanwhile.
// Only https leaves the machine; plain http is allowed to loopback addresses
// alone (a simulator or a local relay). The log shows method, host, path and
// outcome, never headers, query or bodies.
class HttpsClient : public QObject
{
    Q_OBJECT
public:
    explicit HttpsClient(QObject *parent = nullptr);
    ~HttpsClient() override;

    static bool allows(const QUrl &url);

    // `done` is called once, later, on this client's thread; never when the
    // client is destroyed first.
    void send(Request request, std::function<void(Reply)> done);

private:
    QNetworkAccessManager *m_network;
};

} // namespace orvek::backend::outbound
