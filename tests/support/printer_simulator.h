#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace orvek::test {

// A raw TCP receipt printer on 127.0.0.1, the way a network printer listens on
// port 9100. It records every byte of every connection, in the order the
// connections were accepted. Behaviours:
//   Accept      reads everything until the sender closes (a healthy printer);
//   Refuse      nothing listens on the port (printer switched off): connects are refused;
//   Hang        accepts and never reads, so a large enough job stalls the sender;
//   CloseEarly  reads closeAfterBytes bytes, then drops the connection;
//   Unresponsive the listen queue is full and new connects get no answer at all
//               (a printer that is on the network but wedged): connects time out.
class PrinterSimulator : public QObject
{
    Q_OBJECT
public:
    enum class Mode { Accept, Refuse, Hang, CloseEarly, Unresponsive };

    explicit PrinterSimulator(Mode mode = Mode::Accept, QObject *parent = nullptr);
    ~PrinterSimulator() override;

    // Starts on the given port, or on a free one with 0. False when the port is taken.
    bool start(quint16 port = 0);
    void stop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return port_; }
    Mode mode() const { return mode_; }
    void setCloseAfterBytes(qint64 bytes) { closeAfterBytes_ = bytes; }

    int connectionCount() const { return int(jobs_.size()); }
    // Bytes received per connection; a job is complete once the sender closed it.
    const QList<QByteArray> &jobs() const { return jobs_; }
    QByteArray lastJob() const { return jobs_.isEmpty() ? QByteArray() : jobs_.last(); }
    int completedJobs() const { return completed_; }
    void clear();

    // Runs the event loop until `count` connections were closed by their sender
    // (or dropped by CloseEarly). False on time-out.
    bool waitForCompletedJobs(int count, int timeoutMs = 10000);
    // Connects to itself and runs the event loop until it has accepted that marker
    // connection, which it does not record. Connections are accepted in the order
    // they were made, so every connection made before this call is counted when it
    // returns true: what has not arrived by then was never sent.
    bool acceptEarlierConnections(int timeoutMs = 10000);

signals:
    void jobCompleted(int index);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket, int index);
    void finishJob(QTcpSocket *socket, int index);

    Mode mode_;
    quint16 port_ = 0;
    qint64 closeAfterBytes_ = 16;
    QTcpServer *server_ = nullptr;
    QList<QPointer<QTcpSocket>> sockets_;
    QList<QByteArray> jobs_;
    QList<bool> finished_;
    int completed_ = 0;
    quint16 markerPort_ = 0; // local port of the marker connection while one is on its way
    bool markerAccepted_ = false;
    int listenFd_ = -1; // Unresponsive: a raw listening socket with a full queue
    int fillerFd_ = -1; // ... and the connection that fills it
};

} // namespace orvek::test
