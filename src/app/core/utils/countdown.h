#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// Whole seconds until a new one-time code may be requested; one timer at most.
class Countdown : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(int seconds READ seconds NOTIFY secondsChanged)
public:
    explicit Countdown(int initial = 0, QObject *parent = nullptr);

    int seconds() const { return seconds_; }
    // Restarts from `from`, cancelling the running count.
    void start(int from);
    void cancel();

signals:
    void secondsChanged();

private:
    void tick();
    void setSeconds(int seconds);

    QTimer timer_;
    int seconds_;
};

} // namespace orvek
