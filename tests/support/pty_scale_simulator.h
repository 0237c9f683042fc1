#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace orvek::test {

// A scale on a serial line: the master side of a pseudo-terminal. The slave
// path is the serial device a serial link opens. Records what the link writes;
// hangUp() is the cable pulled.
class PtyScaleSimulator : public QObject
{
    Q_OBJECT
public:
    explicit PtyScaleSimulator(QObject *parent = nullptr);
    ~PtyScaleSimulator() override;

    bool open();
    QString devicePath() const { return devicePath_; }

    void send(const QByteArray &bytes);
    QByteArray received() const { return received_; }
    void hangUp();

private:
    void readMaster();

    int master_ = -1;
    int slave_ = -1; // held so the line stays up between the link's opens
    QString devicePath_;
    QSocketNotifier *notifier_ = nullptr;
    QByteArray received_;
};

} // namespace orvek::test
