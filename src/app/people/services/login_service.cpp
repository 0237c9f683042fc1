/*
 * Signs a member in by phone and PIN, sends and checks phone codes, and signs out, turning backend
 * exceptions into results the caller can read, apart from one refusal case in sendOTP(). The PIN
 * path goes from the backend function's answer to a model and, when the answer brings a refresh
 * token, through a session restore whose tokens replace the answer's. The client is only borrowed
 * as a pointer, so it must outlive the service.
 */
#include "people/services/login_service.h"

#include "core/exceptions/error_message.h"
#include "core/session/session.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "platform/backend_client/backend_client.h"

#include <algorithm>

namespace orvek {

namespace loginservice {

// HTTP status Too Many Requests; the PIN sign-in reads it as a lock-out, the code check as too
// many wrong tries.
constexpr int tooManyRequests = 429;

// The wait a lock-out answer names ("retry_after", in seconds), at least one second.
std::optional<qint64> lockoutSeconds(const FunctionException &refusal)
{
    if (refusal.status() != tooManyRequests)
        return std::nullopt;
    const Json &body = refusal.details();
    const auto wait = body.is_object() ? body.find("retry_after") : body.end();
    // {"retry_after": 30} gives 30. A body that is not an object, or a value that is missing or
    // not a number, gives 0, which the next line raises to 1, so a lock-out is not mistaken for no
    // wait.
    const qint64 seconds = body.is_object() && wait != body.end() && wait->is_number() ? wait->get<qint64>() : 0;
    return std::max<qint64>(seconds, 1);
}

// The log prefix that names the kind of a sign-in failure.
QString loginFailurePrefix(const std::exception_ptr &error)
{
    // The stored exception is thrown again only to sort it by type. The pointer must not be null,
    // which holds because loginWithPin() sets it in a catch block first.
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestException &) {
        return QString::fromLatin1("PostgrestException: ");
    } catch (const AuthException &) {
        return QString::fromLatin1("AuthApiException: ");
    } catch (...) {
        return QString::fromLatin1("Unexpected error: ");
    }
}

} // namespace loginservice

using namespace loginservice;

LoginService::LoginService(BackendClient &client) : client_(&client) {}

BackendClient &LoginService::client() const
{
    return *client_;
}

QCoro::Task<PinSignIn> LoginService::loginWithPin(QString mobile, QString pin, QString deviceToken)
{
    std::exception_ptr failure;
    std::optional<qint64> lockedFor;
    try {
        Json body = {{"mobile_number", mobile.toStdString()}, {"pin", pin.toStdString()}};
        if (!deviceToken.isEmpty())
            body["device_token"] = deviceToken.toStdString();
        const QString name = QString::fromLatin1("login_with_pin");
        auto call = callFunctionForAnswer(client(), name, body, AuthRetry::Never);
        const FunctionResponse response = co_await call;
        // An answer other than 200 that raised nothing ends as an empty result, without a report
        // and without a wait.
        if (response.status != 200)
            co_return PinSignIn{};
        LoginModel model = LoginModel::fromJson(response.data);
        // The terminal's token is optional: when it is missing or not a string, issuedToken stays
        // empty and the sign-in still counts.
        const auto issued = response.data.is_object() ? response.data.find("device_token") : response.data.end();
        std::optional<QString> issuedToken;
        if (response.data.is_object() && issued != response.data.end() && issued->is_string())
            issuedToken = QString::fromStdString(issued->get<std::string>());
        if (model.refreshToken && !model.refreshToken->isEmpty()) {
            // Restoring spends the answer's single-use refresh token; the session now
            // holds the pair that stays valid, and that is the pair to keep.
            const AuthResponse restored = co_await client().auth().setSession(*model.refreshToken);
            if (restored.session) {
                model.accessToken = restored.session->accessToken;
                model.refreshToken = restored.session->refreshToken;
            }
        }
        co_return PinSignIn{std::move(model), std::nullopt, issuedToken};
    } catch (const FunctionException &refusal) {
        failure = std::current_exception();
        lockedFor = lockoutSeconds(refusal);
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("loginWithPin"), loginFailurePrefix(failure) + failureText(failure), failure);
    co_return PinSignIn{std::nullopt, lockedFor};
}

QCoro::Task<std::optional<QString>> LoginService::sendOTP(QString mobile)
{
    std::exception_ptr failure;
    std::optional<QString> message;
    try {
        const Json body = {{"mobile_number", mobile.toStdString()}};
        const QString name = QString::fromLatin1("send_otp");
        auto call = callFunctionForAnswer(client(), name, body, AuthRetry::Never);
        // The answer itself is not read: returning without an exception counts as sent.
        co_await call;
        co_return std::nullopt;
    } catch (const FunctionException &error) {
        const Json &details = error.details();
        // An object body supplies its own message, with the fixed text as a fallback; a null body
        // gives the fixed text. Another kind, such as a bare string or an array, is reported and
        // thrown on.
        if (details.is_object()) {
            message = errorBodyMessage(details).value_or(QString::fromLatin1("Mobile number is not registered"));
        } else if (details.is_null()) {
            message = QString::fromLatin1("Mobile number is not registered");
        } else {
            reportServiceFailure(QString::fromLatin1("sendOTP"), QString::fromLatin1("FunctionException: ") + error.toString(),
                                 std::current_exception());
            // This leaves the coroutine for the awaiting caller, since the catch (...) below
            // belongs to the same try and does not see it.
            throw;
        }
        failure = std::current_exception();
        reportServiceFailure(QString::fromLatin1("sendOTP"), QString::fromLatin1("FunctionException: ") + error.toString(), failure);
        co_return message;
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("sendOTP"), QString::fromLatin1("Unexpected Error: ") + failureText(failure), failure);
    co_return QString::fromLatin1("Unexpected error occurred");
}

QCoro::Task<CodeCheck> LoginService::verifyOTP(QString otp, QString phone)
{
    std::exception_ptr failure;
    QString logLine;
    bool tooManyAttempts = false;
    try {
        auto verify = client().auth().verifyOtp(phone, otp, OtpType::Sms);
        AuthResponse session = co_await verify;
        co_return CodeCheck{std::move(session), false};
    } catch (const AuthException &error) {
        failure = std::current_exception();
        logLine = QString::fromLatin1("verifyOTP AuthApiException: ") + error.toString();
        // Only this status sets the flag; another refusal ends with no session and the flag false.
        tooManyAttempts = error.status() == tooManyRequests;
    } catch (...) {
        failure = std::current_exception();
        logLine = QString::fromLatin1("Error verifying OTP: ") + failureText(failure);
    }
    reportServiceFailure(QString::fromLatin1("verifyOTP"), logLine, failure);
    co_return CodeCheck{std::nullopt, tooManyAttempts};
}

QCoro::Task<> LoginService::signOut()
{
    // Closed before the backend is asked, so the local session is gone even when the request below
    // fails.
    Session::close(client());
    std::exception_ptr failure;
    try {
        co_await client().auth().signOut();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    reportServiceFailure(QString::fromLatin1("signOut"), QString::fromLatin1("Error signing out: ") + failureText(failure), failure);
}

} // namespace orvek
