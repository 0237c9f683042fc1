/*
 * Takes one feedback report from a request and turns it into an issue in the configured tracker,
 * or into files in an outbox folder. submitFeedback reads and checks the report, then picks the
 * route: toOutbox writes and answers at once, while fileIssue runs deferred and makes up to two
 * HTTP calls, the issue and then its attachment. The report travels in a shared pointer because
 * the reply handlers run later and still need its text and file. Refusals by the checks, the
 * outbox and the tracker calls share one body shape, built by refused.
 */
#include "backend/feedback/submit_feedback.h"

#include "backend/feedback/tracker_config.h"
#include "backend/outbound/https_client.h"
#include "backend/storage/multipart.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <memory>

namespace orvek::backend::feedback {

using Json = nlohmann::ordered_json;

namespace submit_feedback_detail {

struct Report
{
    QString description;
    QString summary;
    QString fileName;
    QByteArray file;
    // Kept apart from the bytes, so that an attachment of zero length still counts as one.
    bool hasFile = false;
};

QString jsonText(const Json &body, const char *key)
{
    // A missing key, a value that is not a string and a body that is not an object all end as an
    // empty string.
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Report readReport(const rpc::CallContext &context)
{
    Report report;
    const QByteArray contentType = context.request.header("Content-Type");
    // Only the comparison is in lower case: formParts gets the header as sent, because a multipart
    // boundary is case-sensitive.
    if (!contentType.toLower().startsWith("multipart/form-data")) {
        report.description = jsonText(context.body, "description");
        report.summary = jsonText(context.body, "summary");
        return report;
    }
    for (const storage::FormPart &part : storage::formParts(context.request.body, contentType)) {
        // The first file part wins, whereas a repeated description or summary replaces the earlier
        // one.
        if (part.name == "file" && part.namesFile && !report.hasFile) {
            report.hasFile = true;
            report.fileName = QString::fromUtf8(part.fileName);
            report.file = part.data;
        } else if (part.name == "description") {
            report.description = QString::fromUtf8(part.data);
        } else if (part.name == "summary") {
            report.summary = QString::fromUtf8(part.data);
        }
    }
    return report;
}

rpc::CallResult refused(int status, const char *error, const QString &message)
{
    return rpc::CallResult::with(status, {{"success", false}, {"error", error}, {"message", message.toStdString()}});
}

// A file name that stays inside the outbox folder whatever the sender called it.
QString safeFileName(const QString &name)
{
    // Keeps what follows the last slash or backslash, so "C:\tmp\.my photo.png" ends as
    // "my_photo.png". A name of dots alone becomes empty and is stored as "attachment".
    QString safe;
    for (const QChar c : name.section('/', -1).section('\\', -1))
        safe += c.isLetterOrNumber() || c == '.' || c == '-' || c == '_' ? c : QChar('_');
    while (safe.startsWith('.'))
        safe.remove(0, 1);
    return safe.isEmpty() ? QStringLiteral("attachment") : safe.left(100);
}

// No tracker here: the report is kept in the data directory, like OTPs in their outbox.
rpc::CallResult toOutbox(const QString &dataDir, const Report &report)
{
    const QString folder = dataDir + "/feedback";
    // Eight hex digits of a UUID keep apart reports received within the same second; a report's
    // record and attachment share this stem.
    const QString stem = QDateTime::currentDateTimeUtc().toString("yyyyMMdd-HHmmss") + '-'
                         + QUuid::createUuid().toString(QUuid::Id128).left(8);
    Json record = {{"summary", report.summary.toStdString()}, {"description", report.description.toStdString()},
                   {"attachment", nullptr}, {"received_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString()}};
    bool written = QDir().mkpath(folder);
    if (written && report.hasFile) {
        const QString name = stem + '-' + safeFileName(report.fileName);
        QFile file(folder + '/' + name);
        written = file.open(QIODevice::WriteOnly) && file.write(report.file) == report.file.size();
        record["attachment"] = name.toStdString();
    }
    // The record comes last: if the folder or the attachment failed, it is not even opened, so no
    // record names an attachment whose write was refused.
    QFile out(folder + '/' + stem + ".json");
    written = written && out.open(QIODevice::WriteOnly)
              && out.write(QByteArray::fromStdString(record.dump(2))) >= 0;
    if (!written)
        return refused(500, "outbox_unwritable", "The feedback could not be kept");
    qInfo("feedback: no issue tracker is configured; the report was kept as feedback/%s.json", qPrintable(stem));
    return rpc::CallResult::ok({{"success", true}, {"outbox", true}});
}

QByteArray issueRecord(const TrackerConfig &tracker, const Report &report)
{
    // The doubled braces matter: {{"key", x}} is an object, while {"key", x} would become a
    // two-element array.
    const Json record = {{"fields",
                          {{"project", {{"key", tracker.projectKey.toStdString()}}},
                           {"summary", report.summary.toStdString()},
                           {"description", report.description.toStdString()},
                           {"issuetype", {{"name", "Task"}}}}}};
    return QByteArray::fromStdString(record.dump());
}

QByteArray basicAuthorization(const TrackerConfig &tracker)
{
    // Base64 hides nothing: this header value is as secret as the token and must stay out of logs.
    return "Basic " + (tracker.email + ':' + tracker.token).toUtf8().toBase64();
}

// For replies without an answer only; an outcome other than the two tested here is reported as
// unreachable.
rpc::CallResult trackerSilent(const outbound::Reply &reply)
{
    if (reply.outcome == outbound::Reply::Outcome::TimedOut)
        return refused(504, "tracker_timeout", "The issue tracker did not answer in time");
    if (reply.outcome == outbound::Reply::Outcome::NotAllowed)
        return refused(502, "tracker_not_allowed", "The issue tracker's address must use https");
    return refused(502, "tracker_unreachable", "The issue tracker could not be reached");
}

// Files the issue, then attaches the file; answers through `answer` once.
void fileIssue(outbound::HttpsClient *client, const TrackerConfig &tracker, std::shared_ptr<const Report> report,
               std::function<void(rpc::CallResult)> answer)
{
    outbound::Request create;
    create.url = QUrl(tracker.baseUrl + "/rest/api/2/issue");
    create.headers = {{"Content-Type", "application/json"}, {"Authorization", basicAuthorization(tracker)}};
    create.body = issueRecord(tracker, *report);
    create.timeout = tracker.timeout;
    // The handler owns copies of the configuration and a share of the report, but only a plain
    // pointer to the client, which must still exist when the reply arrives.
    client->send(create, [client, tracker, report, answer](const outbound::Reply &reply) {
        if (!reply.answered())
            return answer(trackerSilent(reply));
        if (reply.status != 200 && reply.status != 201)
            return answer(refused(502, "tracker_refused",
                                  QStringLiteral("The issue tracker refused the report (status %1)").arg(reply.status)));
        // Parsing without exceptions yields a discarded value for broken JSON, which the is_object
        // test below turns into a 502.
        const Json created = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(), nullptr, false);
        if (!created.is_object() || !created.contains("key") || !created["key"].is_string())
            return answer(refused(502, "tracker_answer", "The issue tracker's answer named no issue"));
        const std::string key = created["key"].get<std::string>();
        if (!report->hasFile)
            return answer(rpc::CallResult::ok({{"success", true}, {"key", key}, {"attachment", "none"}}));

        const outbound::FormBody form = outbound::fileForm("file", report->fileName, report->file);
        outbound::Request attach;
        // Percent-encoding keeps the key a single path segment, whatever characters the tracker
        // put in it.
        attach.url = QUrl(tracker.baseUrl + "/rest/api/2/issue/"
                          + QString::fromUtf8(QUrl::toPercentEncoding(QString::fromStdString(key))) + "/attachments");
        // Jira's XSRF check turns down attachment uploads that lack the "no-check" header.
        attach.headers = {{"Authorization", basicAuthorization(tracker)},
                          {"X-Atlassian-Token", "no-check"},
                          {"Content-Type", form.contentType}};
        attach.body = form.body;
        // Each call gets the full timeout, so with 30 s the two together can take up to 60 s.
        attach.timeout = tracker.timeout;
        // The issue exists: whatever the attachment's fate, the report has been filed.
        client->send(attach, [key, answer](const outbound::Reply &attached) {
            answer(rpc::CallResult::ok(
                {{"success", true}, {"key", key}, {"attachment", attached.succeeded() ? "uploaded" : "failed"}}));
        });
    });
}

} // namespace submit_feedback_detail

rpc::CallResult submitFeedback(rpc::CallContext &context)
{
    using namespace submit_feedback_detail;
    auto report = std::make_shared<Report>(readReport(context));
    report->description = report->description.trimmed();
    if (report->description.isEmpty())
        return refused(400, "blank_description", "The feedback needs a description");
    // Exactly 10 MiB (10485760 bytes) still passes; one byte more is a 413.
    if (report->file.size() > kMaxAttachmentBytes)
        return refused(413, "attachment_too_large", "The attachment is larger than 10 MiB");
    // Only a blank summary is replaced; any other keeps its outer spaces, unlike the description.
    if (report->summary.trimmed().isEmpty())
        report->summary = QStringLiteral("Reporting Issue From App");

    const TrackerConfig tracker = TrackerConfig::load(context.config.dataDir);
    if (!tracker.configured() || !context.outbound)
        return toOutbox(context.config.dataDir, *report);
    outbound::HttpsClient *client = context.outbound;
    // Captures copies instead of the context, since this runs after submitFeedback has returned.
    return rpc::CallResult::deferred([client, tracker, report](std::function<void(rpc::CallResult)> answer) {
        fileIssue(client, tracker, report, std::move(answer));
    });
}

} // namespace orvek::backend::feedback
