#pragma once

#include "people/models/verification_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The code check's answer as a record; an unreadable one is reported under
// `operation` and gives nothing.
std::optional<VerificationModel> readVerification(const nlohmann::ordered_json &answer, const QString &operation);

// Checks the sign-up code and sends a new one.
class VerificationService
{
public:
    explicit VerificationService(BackendClient &client) : client_(&client) {}

    // The session of the verified number, or nothing (the toast says why).
    QCoro::Task<std::optional<VerificationModel>> verifyOTP(QString code, QString phone);
    // True when a new sign-up code was sent.
    QCoro::Task<bool> reSendOTP(QString phone);

private:
    BackendClient *client_;
};

} // namespace orvek
