#pragma once

#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

namespace orvek {

class Session;

// Keeps a session's rights in step with the backend's: they are read again when
// asked (home refreshing) and whenever the backend refuses something for want of a
// right. One read at a time; a wish for another meanwhile is served once it ends.
class SessionRightsFollower : public QObject
{
    Q_OBJECT
public:
    explicit SessionRightsFollower(QObject *parent = nullptr);

    // The session to follow (none: nobody signed in).
    void follow(Session *session);
    void reread();

signals:
    // A read ended (whether or not it moved anything).
    void rereadEnded();

private:
    QCoro::Task<> readWhileWished();

    QPointer<Session> session_;
    QMetaObject::Connection refusals_;
    bool reading_ = false;
    bool wished_ = false;
};

} // namespace orvek
