#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace orvek::test {

enum class LineEnding { CrLf, Lf, Cr };

// A weighing scale on the network, listening on 127.0.0.1 (a free port). It
// writes scripted lines to whoever connected, in the pieces a test chooses, and
// records what they send. It can refuse connections (nothing listens) and drop
// the ones it has (the scale switched off).
class TcpScaleSimulator : public QObject
{
    Q_OBJECT
public:
    explicit TcpScaleSimulator(QObject *parent = nullptr);
    ~TcpScaleSimulator() override;

    bool start();
    // Stops listening and keeps the port: connections to it are refused.
    void refuse();
    // Closes every connection it has.
    void drop();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return port_; }
    int connectionCount() const { return connections_; }
    int openConnections() const;

    // Each piece is written and flushed on its own, to the newest connection.
    void sendChunks(const QList<QByteArray> &pieces);
    void sendLine(const QString &line, LineEnding ending = LineEnding::CrLf);

    // All the newest connection sent, and its complete CR LF commands.
    QByteArray received() const { return received_; }
    QStringList commands() const;

private:
    void accept();

    QTcpServer *server_ = nullptr;
    quint16 port_ = 0;
    QList<QPointer<QTcpSocket>> clients_;
    QByteArray received_;
    int connections_ = 0;
};

} // namespace orvek::test
