#pragma once

#include "people/models/verification_model.h"

#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The three backend steps of a forgotten PIN: a code to the registered number, its
// check (which opens a short session), and the new PIN under that session.
// No operation raises; each shows or returns what went wrong.
class ResetpinService
{
public:
    explicit ResetpinService(BackendClient &client) : client_(&client) {}

    // Nothing when the code was sent; else {"mobile_number": message for the phone
    // row} or {"_general": message for a toast}.
    QCoro::Task<std::optional<QVariantMap>> sendResetOTP(QString mobile);
    // The session that may change the PIN, or nothing (a toast says why).
    QCoro::Task<std::optional<VerificationModel>> verifyOTP(QString otp, QString mobile);
    // True when the backend took the new PIN; false after a toast saying why.
    QCoro::Task<bool> resetPIN(QString newPin, QString token);

private:
    BackendClient *client_;
};

} // namespace orvek
