#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// Closes the sign-up of a new store: "Get Started" leads to the PIN sign-in.
class SetupsuccessController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by SetupsuccessBinding")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
public:
    using Controller::Controller;

    bool isLoading() const { return isLoading_; }
    // Returns at once; the stack is replaced with the sign-in after a short pause.
    Q_INVOKABLE void startBilling();

signals:
    void isLoadingChanged();

private:
    QCoro::Task<> pauseThenSignIn();
    void setLoading(bool loading);

    bool isLoading_ = false;
};

} // namespace orvek
