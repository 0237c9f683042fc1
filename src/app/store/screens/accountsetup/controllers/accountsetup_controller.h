#pragma once

#include "core/loading_controller.h"
#include "store/phone/phone_entry.h"
#include "store/screens/accountsetup/services/account_setup_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// First step of a new store: the owner's WhatsApp number and the terms.
class AccountsetupController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by AccountsetupBinding")
    Q_PROPERTY(orvek::PhoneEntry *phone READ phone CONSTANT)
    Q_PROPERTY(bool termsAccepted READ termsAccepted WRITE setTermsAccepted NOTIFY termsAcceptedChanged)
public:
    explicit AccountsetupController(BackendClient &client, QObject *parent = nullptr);

    PhoneEntry *phone() { return &phone_; }
    bool termsAccepted() const { return termsAccepted_; }
    void setTermsAccepted(bool accepted);

    // Continue: checks the number, asks for a code, opens the code screen.
    Q_INVOKABLE void handleContinue();
    QCoro::Task<> continueSignup();
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void openLink(const QString &configKey);

signals:
    void termsAcceptedChanged();

private:

    PhoneEntry phone_;
    AccountSetupService service_;
    bool termsAccepted_ = false;
};

} // namespace orvek
