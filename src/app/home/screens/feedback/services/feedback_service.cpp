/*
 * Sends one feedback report as a multipart/form-data request and turns the answer into filed, kept
 * or not taken. The text parts and an optional file are gathered into one in-memory body, which
 * goes out through callFunction. Any std::exception on the way ends in one catch that reports it
 * and yields no value, so callers get a result instead of an exception.
 */
#include "home/screens/feedback/services/feedback_service.h"

#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "core/utils/json_fields.h"
#include "json/ordered_json.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <stdexcept>

namespace orvek {

namespace {

// One part of a multipart/form-data body.
void appendFeedbackPart(QByteArray &body, const QByteArray &boundary, const QByteArray &disposition,
                        const QByteArray &content, const QByteArray &contentType = {})
{
    // Each part opens with two dashes and the boundary, so the boundary passed here must be the
    // one named in the request's content type.
    body += "--" + boundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n";
    if (!contentType.isEmpty())
        body += "Content-Type: " + contentType + "\r\n";
    // The first line break ends the part's headers with an empty line. The last one belongs to the
    // delimiter that follows, not to the content.
    body += "\r\n" + content + "\r\n";
}

// A file name as a quoted form-data parameter: quotes and line breaks cannot
// break out of it.
QByteArray feedbackFileName(const QString &path)
{
    QByteArray name = QFileInfo(path).fileName().toUtf8();
    // A file called a"b.png is sent as a%22b.png.
    name.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return name;
}

} // namespace

FeedbackService::FeedbackService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<bool>> FeedbackService::reportIssueToJira(std::optional<QString> attachmentPath,
                                                                    QString description, QString summary) const
{
    const QString operation = QStringLiteral("reportIssueToJira");
    try {
        // Id128 gives 32 hex digits without braces or dashes, so the boundary has 38 characters,
        // within the 70 that multipart allows.
        const QByteArray boundary = "orvek-" + QUuid::createUuid().toByteArray(QUuid::Id128);
        QByteArray body;
        appendFeedbackPart(body, boundary, "name=\"description\"", description.toUtf8(), "text/plain; charset=utf-8");
        appendFeedbackPart(body, boundary, "name=\"summary\"", summary.toUtf8(), "text/plain; charset=utf-8");
        if (attachmentPath) {
            QFile file(*attachmentPath);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("Cannot read the attachment: " + file.errorString().toStdString());
            // The size is checked before readAll, so an oversized file is not loaded. Exactly
            // 10485760 bytes still pass.
            if (file.size() > kMaxAttachmentBytes)
                throw std::runtime_error("The attachment is larger than 10 MB");
            appendFeedbackPart(body, boundary, "name=\"file\"; filename=\"" + feedbackFileName(*attachmentPath) + "\"",
                               file.readAll(), "application/octet-stream");
        }
        body += "--" + boundary + "--\r\n";

        const QString function = QStringLiteral("submit_feedback");
        const RawBody form{body, "multipart/form-data; boundary=" + boundary};
        const HeaderList headers;
        auto sent = callFunction(*client_, function, form, headers, AuthRetry::RenewAndRepeat);
        const FunctionOutcome outcome = co_await sent;
        const Json &answer = outcome.answerOrRaise().data;
        // A missing "success" counts as false. The object test comes first because value() throws
        // on other JSON types.
        if (!answer.is_object() || answer.value("success", false) != true)
            throw ModelFormatError("the feedback answer does not say it succeeded");
        // An answer without "key" gives false and is logged as (outbox).
        const bool filed = answer.contains("key") && answer["key"].is_string();
        qCInfo(lcServices).noquote() << "Feedback submitted"
                                     << QString::fromStdString(answer.value("key", std::string("(outbox)")));
        co_return filed;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

} // namespace orvek
