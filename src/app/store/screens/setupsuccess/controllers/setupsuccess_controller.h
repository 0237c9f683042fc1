#pragma once

#include "core/loading_controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// Closes the sign-up of a new store: "Get Started" leads to the PIN sign-in.
class SetupsuccessController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by SetupsuccessBinding")
public:
    using LoadingController::LoadingController;

    // Returns at once; the stack is replaced with the sign-in after a short pause.
    Q_INVOKABLE void startBilling();

private:
    QCoro::Task<> pauseThenSignIn();

};

} // namespace orvek
