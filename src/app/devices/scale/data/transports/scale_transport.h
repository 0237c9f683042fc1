#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace orvek {

// A failure of the scale link, carrying the message the user or the log sees.
class ScaleLinkError : public std::runtime_error
{
public:
    explicit ScaleLinkError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// How long each kind of link may take to come up. Tests shorten them.
struct ScaleTimeouts
{
    std::chrono::milliseconds bleConnect{6000};
    std::chrono::milliseconds bleConnectedWait{5000};
    std::chrono::milliseconds classicConnect{6000};
    std::chrono::milliseconds tcpConnect{10000};
};

// One connection to a scale: up, down, a text command out, raw bytes in. A
// transport serves a single connection: once closed it stays closed, and the
// owner makes a new one for the next attempt.
class ScaleTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes when the link is up and bytes flow as `chunk`; throws
    // ScaleLinkError saying why it could not.
    virtual QCoro::Task<> connectLink() = 0;
    // Releases the link, ignoring link errors, and ends the byte stream. The
    // release happens before the call returns, so a caller that does not wait
    // leaves nothing open. Harmless when already closed.
    virtual QCoro::Task<> disconnectLink() = 0;
    // Writes the text as it is; the caller adds any line ending.
    virtual QCoro::Task<> send(QString text) = 0;

    bool isClosed() const { return closed_; }

signals:
    // Bytes as received, never empty.
    void chunk(const QByteArray &bytes);
    // The byte stream ended: the owner closed the link, or the link went down by itself.
    void closed();

protected:
    void endStream()
    {
        if (closed_)
            return;
        closed_ = true;
        emit closed();
    }

private:
    bool closed_ = false;
};

// One byte per UTF-16 code unit of the text, its low 8 bits: ASCII commands
// become their ASCII bytes.
QByteArray codeUnitBytes(const QString &text);

} // namespace orvek
