#pragma once

#include "core/session/session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// Base of every screen and application-wide controller. The registry calls the
// hooks: onInit right after construction, onReady once the event loop has turned
// (the view exists by then), onClose just before the controller is deleted.
class Controller : public QObject
{
    Q_OBJECT
    // Known to QML (and qmllint) as the base of every controller type it is handed.
    QML_ANONYMOUS
    // The signed-in session the screen works in (none before sign-in): views take the
    // member's rights from it (`controller.session.flags["pos.sale"]`).
    Q_PROPERTY(orvek::Session *session READ session NOTIFY sessionChanged)
public:
    // Starts in the signed-in session, and follows every sign-in after it.
    explicit Controller(QObject *parent = nullptr);
    ~Controller() override = default;

    virtual void onInit() {}
    virtual void onReady() {}
    virtual void onClose() {}

    Session *session() const { return session_; }
    void setSession(Session *session);

signals:
    void sessionChanged();

private:
    QPointer<Session> session_;
};

} // namespace orvek
