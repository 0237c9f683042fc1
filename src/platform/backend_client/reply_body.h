#pragma once

#include <QByteArray>
#include <QMetaObject>

class QNetworkReply;

namespace orvek {

// Gathers a reply's body while it arrives, into one buffer grown in large steps
// (json/text_buffer.h): a body of tens of MB is copied once on our side, piece
// by piece as it comes, rather than kept in Qt's pieces and joined at the end
// into a fresh buffer. Whatever Qt inflated arrives inflated.
class ReplyBodyReader
{
public:
    explicit ReplyBodyReader(QNetworkReply *reply);
    ~ReplyBodyReader();
    ReplyBodyReader(const ReplyBodyReader &) = delete;
    ReplyBodyReader &operator=(const ReplyBodyReader &) = delete;

    // Reads what is left and hands over the whole body; call once the reply finished.
    QByteArray take();

private:
    void readAvailable();

    QNetworkReply *m_reply;
    QByteArray m_body;
    QMetaObject::Connection m_arrived;
};

} // namespace orvek
