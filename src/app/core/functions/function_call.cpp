/*
 * Runs one backend function call as a coroutine and turns however it ends into a FunctionOutcome,
 * so that callers test fields instead of catching. Both callFunction() overloads share one
 * template; callFunctionForAnswer() goes the other way and raises the stored exception again. The
 * remaining helpers take a finished outcome, or just an answer's body, and make a toast, a report
 * or a map of error texts from it.
 */
#include "core/functions/function_call.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/exceptions/error_message.h"
#include "core/exceptions/service_failure.h"
#include "core/token/auth_retry.h"

namespace orvek {

namespace {

// The client comes in as a pointer and must outlive the awaited task; the other arguments are
// copied into the coroutine's frame, so the caller's own may go.
template<class Body>
QCoro::Task<FunctionOutcome> callFunctionWith(BackendClient *client, QString name, Body body, HeaderList headers,
                                              AuthRetry retry, FunctionMethod method)
{
    FunctionOutcome outcome;
    try {
        // The functions client must outlive the request: a named one in the call's own
        // frame (the std::function, and so the captures, outlive every call of it).
        std::function<QCoro::Task<FunctionResponse>()> call = [client, name, body, headers,
                                                               method]() -> QCoro::Task<FunctionResponse> {
            const FunctionsClient functions = client->functions();
            const QByteArray verb(method == FunctionMethod::Get ? "GET" : "POST");
            auto invoked = functions.invoke(name, body, verb, headers);
            co_return co_await invoked;
        };
        // withAuthRetry() may run the closure a second time, so the closure holds copies and makes
        // a new functions client on each run.
        if (retry == AuthRetry::RenewAndRepeat) {
            const QString operation = name;
            auto repeated = withAuthRetry<FunctionResponse>(operation, call);
            outcome.answer = co_await repeated;
        } else {
            auto once = call();
            outcome.answer = co_await once;
        }
    } catch (const FunctionException &refusal) {
        // A refusal fills both fields: `refusal` for callers that need its status or details,
        // `failure` so that answerOrRaise() and errorText() have just one field to test.
        outcome.refusal = refusal;
        outcome.failure = std::current_exception();
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace

QCoro::Task<FunctionOutcome> callFunction(BackendClient &client, QString name, Json body, HeaderList headers,
                                          AuthRetry retry, FunctionMethod method)
{
    auto call = callFunctionWith<Json>(&client, name, body, headers, retry, method);
    co_return co_await call;
}

QCoro::Task<FunctionOutcome> callFunction(BackendClient &client, QString name, RawBody body, HeaderList headers,
                                          AuthRetry retry, FunctionMethod method)
{
    auto call = callFunctionWith<RawBody>(&client, name, body, headers, retry, method);
    co_return co_await call;
}

QCoro::Task<FunctionResponse> callFunctionForAnswer(BackendClient &client, QString name, Json body, AuthRetry retry,
                                                    FunctionMethod method)
{
    const HeaderList headers;
    auto call = callFunction(client, name, body, headers, retry, method);
    const FunctionOutcome outcome = co_await call;
    // answerOrRaise() returns a reference into the local outcome; the answer is copied into the
    // task's result before that local goes.
    co_return outcome.answerOrRaise();
}

const FunctionResponse &FunctionOutcome::answerOrRaise() const
{
    // An outcome made by callFunction() holds either an answer or a failure, so past this test the
    // optional is filled. A default-made outcome has neither and must not come here.
    if (failure)
        std::rethrow_exception(failure);
    return *answer;
}

QString FunctionOutcome::errorText() const
{
    if (!failure)
        return {};
    // An exception_ptr can't be looked into directly, so it is rethrown and caught on the spot;
    // nothing gets out of this method.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QString::fromUtf8("unknown error");
}

QString answerMessage(const Json &body, const QString &fallback)
{
    return errorBodyMessage(body).value_or(fallback);
}

void toastAnswerMessage(const Json &body, const QString &fallback)
{
    Messenger::instance().toast(answerMessage(body, fallback));
}

QVariantMap codeRequestFailure(const FunctionOutcome &outcome, const CodeRequestTexts &texts,
                               const QString &refusalLogLine)
{
    const QString phoneKey = QString::fromUtf8("mobile_number");
    // The status is not looked at: any answer is taken as one that sent no code. Come here only
    // after isOk() was false, as it is for a 202.
    if (outcome.answer) {
        reportServiceFailure(texts.operation, texts.answerReport);
        return {{phoneKey, answerMessage(outcome.answer->data, texts.answerFallback)}};
    }
    // Tested before the general case because a refusal has `failure` set as well.
    if (outcome.refusal) {
        reportServiceFailure(texts.operation, refusalLogLine, outcome.failure);
        return {{phoneKey, answerMessage(outcome.refusal->details(), QString::fromUtf8("Failed to send OTP"))}};
    }
    const QString text = outcome.errorText();
    reportServiceFailure(texts.operation, text, outcome.failure);
    return {{QString::fromUtf8("_general"), QString::fromUtf8("Exception: ") + text}};
}

void reportRefusalAndToastReason(const QString &operation, const FunctionOutcome &outcome)
{
    // Meant for outcomes that hold a refusal; for any other the reason, and with it the toast, is
    // an empty text.
    const QString reason = outcome.refusal ? outcome.refusal->reasonPhrase() : QString();
    reportServiceFailure(operation, QString::fromUtf8("FunctionException in ") + operation + QString::fromUtf8(": ") + reason,
                          outcome.failure);
    Messenger::instance().toast(reason);
}

bool toastTooManyCodeAttempts(const FunctionOutcome &outcome)
{
    constexpr int tooManyRequests = 429;
    // A refusal with another status, say 403, gives false and stays the caller's to report.
    if (!outcome.refusal || outcome.refusal->status() != tooManyRequests)
        return false;
    Messenger::instance().toast(trKey(QStringLiteral("too_many_code_attempts")), Messenger::Error);
    return true;
}

} // namespace orvek
