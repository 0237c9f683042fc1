#pragma once

#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// Asks the backend for a sign-up code for a number no store uses yet.
class AccountSetupService
{
public:
    explicit AccountSetupService(BackendClient &client) : client_(&client) {}

    // Nothing when the code was sent; else {"mobile_number": message for the phone
    // row} or {"_general": message for a toast}.
    QCoro::Task<std::optional<QVariantMap>> sendOTP(QString phone);

private:
    BackendClient *client_;
};

} // namespace orvek
