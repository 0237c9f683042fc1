#pragma once

#include "people/screens/login/models/login_model.h"
#include "platform/backend_client/backend_session.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// How a PIN sign-in ended: the answer, or nothing; and, when the backend refused
// because of too many wrong PINs, how long this terminal must wait. A sign-in
// also brings the token that makes this terminal known to the backend.
struct PinSignIn
{
    std::optional<LoginModel> model;
    std::optional<qint64> lockedForSeconds;
    std::optional<QString> deviceToken;
};

// How a code check ended: the new session, or nothing; and whether the backend
// refused because the code had too many wrong tries (a new code is needed).
struct CodeCheck
{
    std::optional<AuthResponse> session;
    bool tooManyAttempts = false;
};

// Sign-in with phone and PIN, the phone OTP for a phone change, and sign-out, over
// the backend client it is handed. Each operation handles its own failures.
class LoginService
{
public:
    explicit LoginService(BackendClient &client);

    // The sign-in answer, or nothing on any failure (wrong PIN, unknown phone, a
    // backend that does not answer, an unreadable answer, a terminal that must
    // wait). `deviceToken` is the token an earlier sign-in gave this terminal ("" when none).
    QCoro::Task<PinSignIn> loginWithPin(QString mobile, QString pin, QString deviceToken = {});
    // Nothing when the code was sent, else the reason to show. Raises only when the
    // backend refuses with a body that is neither a JSON object nor null.
    QCoro::Task<std::optional<QString>> sendOTP(QString mobile);
    // The new session when the code is accepted; the client is then signed in with it.
    QCoro::Task<CodeCheck> verifyOTP(QString otp, QString phone);
    // Ends the session at the backend; the client's own session, and the Session on
    // it, are gone either way.
    QCoro::Task<> signOut();

    BackendClient &client() const;

private:

    BackendClient *client_;
};

} // namespace orvek
