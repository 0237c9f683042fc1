#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

namespace orvek {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

// One request to the backend, relative to its base address.
struct HttpRequest
{
    QByteArray method = "GET";
    QString path;  // "/rest/v1/products", already percent-encoded where needed
    QString query; // already encoded, without "?"
    HeaderList headers;
    QByteArray body;
    // Attach the session's bearer token (the public key when there is none).
    bool withSession = true;
};

// The backend's answer; any status, transport failures never get this far.
struct HttpReply
{
    int status = 0;
    QByteArray reasonPhrase;
    QByteArray body;
    HeaderList headers;

    QByteArray header(const QByteArray &name) const;
    bool isSuccess() const { return status >= 200 && status < 300; }
};

} // namespace orvek
