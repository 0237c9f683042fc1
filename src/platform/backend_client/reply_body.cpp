/*
 * Appends each piece of a network reply to one buffer as readyRead announces it, then gives the
 * buffer away in take(). The reply is not owned and must still exist when take() is called.
 */
#include "platform/backend_client/reply_body.h"
#include "json/text_buffer.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace orvek {

ReplyBodyReader::ReplyBodyReader(QNetworkReply *reply) : m_reply(reply)
{
    // The lambda captures this, so the destructor has to cut the connection in case the reply
    // lives longer.
    m_arrived = QObject::connect(reply, &QNetworkReply::readyRead, reply, [this] { readAvailable(); });
}

ReplyBodyReader::~ReplyBodyReader() { QObject::disconnect(m_arrived); }

void ReplyBodyReader::readAvailable()
{
    const qint64 available = m_reply->bytesAvailable();
    if (available <= 0)
        return;
    if (m_body.capacity() == 0) {
        // The announced length when there is one (an inflated answer grows past it).
        const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        text_buffer::reserve(m_body, size_t(std::max(available, announced)));
    }
    text_buffer::reserveAhead(m_body, size_t(available));
    // Grows by what is available, reads into the new tail, then trims to what came: 100 held, 50
    // available and 30 read gives 150, then 130. A failed read (-1) counts as 0.
    const qsizetype at = m_body.size();
    m_body.resize(at + qsizetype(available));
    const qint64 read = m_reply->read(m_body.data() + at, available);
    m_body.resize(at + qsizetype(std::max<qint64>(read, 0)));
}

QByteArray ReplyBodyReader::take()
{
    // Picks up bytes not yet collected through the signal; disconnecting before the move keeps a
    // late signal from writing into the emptied buffer.
    readAvailable();
    QObject::disconnect(m_arrived);
    return std::move(m_body);
}

} // namespace orvek
