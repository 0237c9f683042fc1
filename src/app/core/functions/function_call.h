#pragma once

#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QString>
#include <QVariantMap>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// How one server function call ended: an answer (any 2xx), a refusal (the backend's
// error answer), or another failure (no connection, …). Never raises.
struct FunctionOutcome
{
    std::optional<FunctionResponse> answer;
    std::optional<FunctionException> refusal;
    std::exception_ptr failure; // set for a refusal too

    bool isOk() const { return answer && answer->status == 200; }
    // The failure's text ("" when the call succeeded).
    QString errorText() const;
    // The answer; raises the failure (a FunctionException for a refusal), for a
    // caller that handles failures by their type.
    const FunctionResponse &answerOrRaise() const;
};

enum class AuthRetry { RenewAndRepeat, Never };
enum class FunctionMethod { Post, Get };

// The one way the client calls a server function: with the JSON body (or a body
// sent as it is). With RenewAndRepeat, a refusal that names "401" or "unauthorized"
// renews the session and repeats the call once.
// Callers pass named values, never temporaries (GCC 12 destroys temporaries inside
// a co_await expression twice), and keep the task in a variable before awaiting it.
QCoro::Task<FunctionOutcome> callFunction(BackendClient &client, QString name, Json body, HeaderList headers,
                                          AuthRetry retry, FunctionMethod method = FunctionMethod::Post);
QCoro::Task<FunctionOutcome> callFunction(BackendClient &client, QString name, RawBody body, HeaderList headers,
                                          AuthRetry retry, FunctionMethod method = FunctionMethod::Post);

// A call without headers of its own, for a caller that handles failures by their
// type: the answer (any 2xx), or the failure raised (a FunctionException for a
// refusal). Calls made before there is a session (signing in) pass Never.
QCoro::Task<FunctionResponse> callFunctionForAnswer(BackendClient &client, QString name, Json body, AuthRetry retry,
                                                    FunctionMethod method = FunctionMethod::Post);

// The body's message (core/exceptions/error_message.h), else `fallback`.
QString answerMessage(const Json &body, const QString &fallback);

// Toasts the body's message, or `fallback` when it has none.
void toastAnswerMessage(const Json &body, const QString &fallback);

// How a screen that asks for a one-time code names a request that did not send one.
struct CodeRequestTexts
{
    QString operation;      // the name failures are reported under
    QString answerFallback; // the message when a 2xx answer other than 200 holds none
    QString answerReport;   // the error reported for such an answer
};

// What the screen shows when no code was sent: {"mobile_number": the backend's
// message} for an answer or a refusal, {"_general": "Exception: " and the error}
// for any other failure. Reports the failure; a refusal is logged as
// `refusalLogLine`.
QVariantMap codeRequestFailure(const FunctionOutcome &outcome, const CodeRequestTexts &texts,
                               const QString &refusalLogLine);

// A refusal whose HTTP reason phrase is what the person sees: logged as
// "FunctionException in <operation>: <reason phrase>", reported, and toasted.
void reportRefusalAndToastReason(const QString &operation, const FunctionOutcome &outcome);

// A code check refused because the code had too many wrong tries (HTTP 429): the
// person is told to ask for a new code (toasted) and true is answered; false for
// any other outcome, which shows nothing.
bool toastTooManyCodeAttempts(const FunctionOutcome &outcome);

} // namespace orvek
