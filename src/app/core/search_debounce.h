#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>

namespace orvek {

// A search text that settles: each change starts the wait again, and `settled`
// fires once the text has not changed for the interval (a precise timer, so
// never early).
class SearchDebounce : public QObject
{
    Q_OBJECT
public:
    explicit SearchDebounce(std::chrono::milliseconds interval, QObject *parent = nullptr);

    QString text() const { return text_; }
    // False when the text is what it was (nothing starts).
    bool setText(const QString &text);
    // Forgets a wait still running (a refresh made by hand, the screen closing).
    void stop() { timer_.stop(); }

signals:
    void settled();

private:
    QString text_;
    QTimer timer_;
};

} // namespace orvek
