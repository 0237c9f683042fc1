#include "core/controller.h"

#include "core/registry.h"

namespace orvek {

Controller::Controller(QObject *parent) : QObject(parent)
{
    // Every controller, the route's own and those that outlive a sign-in (the sales
    // screen under home), works in the session the last sign-in made.
    ControllerRegistry &registry = ControllerRegistry::instance();
    session_ = registry.session();
    connect(&registry, &ControllerRegistry::sessionHandedOut, this, &Controller::setSession);
}

void Controller::setSession(Session *session)
{
    if (session_ == session)
        return;
    session_ = session;
    emit sessionChanged();
}

} // namespace orvek
