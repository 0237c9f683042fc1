// "submit_feedback" against the issue-tracker simulator on 127.0.0.1: the
// backend files the issue with the tracker's credentials, which never reach the
// member, and answers once the issue exists, whatever became of the attachment.
#include "../member_fixture.h"

#include "backend/outbound/https_client.h"
#include "support/issue_tracker_simulator.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Posts reports to submit_feedback as a signed-in member and checks both ends: the member's answer
// and the requests the simulator recorded. configureTracker writes the settings into the backend's
// data directory and has to run before submit; without them the report is kept in an outbox
// folder. A submission makes one issue request and then, if there is a file, uploads it under the
// key of the issue just created. The closing test needs no backend and checks which URLs outbound
// calls may use.
class Feedback : public MemberFixture
{
protected:
    // Opening with WriteOnly replaces the file, so one test can point the running backend at a new
    // simulator with each call.
    void configureTracker(const QString &baseUrl, int timeoutMs = 30000)
    {
        QFile file(backend.dataDir() + "/issue-tracker.conf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("JIRA_DOMIN=" + baseUrl.toUtf8() + "\nJIRA_EMAIL=help@shop.example\nJIRA_TOKEN=s3cret-token\n"
                   "JIRA_PROJECT_KEY=FB\nTRACKER_TIMEOUT_MS=" + QByteArray::number(timeoutMs) + "\n");
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The description is sent with blank ends, and the tests expect "The printer jams" without
    // them. It goes ahead of the summary, so the field order checked in the issue is not the order
    // of arrival. An empty fileName leaves out the file part, and the answer then gives the
    // attachment as "none".
    HttpResult submit(const QByteArray &fileName = {}, const QByteArray &file = {})
    {
        const QByteArray boundary = "b0undary";
        QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"description\"\r\n\r\n"
                          + "  The printer jams  \r\n--" + boundary
                          + "\r\nContent-Disposition: form-data; name=\"summary\"\r\n\r\n"
                          + "Reporting Issue From App \xE2\x80\x94 Store: Shop A | 98765\r\n";
        if (!fileName.isEmpty())
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + fileName
                    + "\"\r\n\r\n" + file + "\r\n";
        body += "--" + boundary + "--\r\n";
        return http->request("POST", "/functions/v1/submit_feedback", body,
                             {{"Content-Type", "multipart/form-data; boundary=" + boundary}});
    }

    IssueTrackerSimulator tracker;
};

TEST_F(Feedback, TheIssueIsFiledWithBasicAuthAndTheRecordInItsOrder)
{
    configureTracker(tracker.url().toString());
    // Six bytes starting with 0x89, which is not valid UTF-8, so a file handled as text on the way
    // would not arrive unchanged.
    const HttpResult result = submit("shot.png", QByteArray("\x89PNG\r\n", 6));
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    EXPECT_EQ(result.json()["key"], "FB-1");
    EXPECT_EQ(result.json()["attachment"], "uploaded");
    EXPECT_EQ(result.body.indexOf("s3cret"), -1);

    const auto issues = tracker.requestsTo("/rest/api/2/issue");
    // requestsTo also matches longer paths, so this counts the issue request and the attachment
    // upload after it.
    ASSERT_EQ(issues.size(), 2);
    const auto &issue = issues[0];
    EXPECT_EQ(issue.path, "/rest/api/2/issue");
    EXPECT_EQ(issue.header("Authorization"), "Basic " + QByteArray("help@shop.example:s3cret-token").toBase64());
    EXPECT_EQ(issue.header("Content-Type"), "application/json");
    const Json record = Json::parse(issue.body.toStdString());
    std::vector<std::string> keys;
    for (const auto &[key, value] : record["fields"].items())
        keys.push_back(key);
    // The order check works because ordered_json keeps keys as they were parsed; plain
    // nlohmann::json would sort them.
    EXPECT_EQ(keys, (std::vector<std::string>{"project", "summary", "description", "issuetype"}));
    EXPECT_EQ(record["fields"]["issuetype"]["name"], "Task");
    EXPECT_EQ(record["fields"]["description"], "The printer jams");

    const auto &attachment = issues[1];
    EXPECT_EQ(attachment.path, "/rest/api/2/issue/FB-1/attachments");
    // Jira turns down attachment uploads without this header as possible cross-site requests.
    EXPECT_EQ(attachment.header("X-Atlassian-Token"), "no-check");
    EXPECT_EQ(attachment.header("Authorization"), issue.header("Authorization"));
    EXPECT_NE(attachment.body.indexOf("name=\"file\"; filename=\"shot.png\""), -1);
    EXPECT_NE(attachment.body.indexOf(QByteArray("\x89PNG\r\n", 6)), -1);
}

TEST_F(Feedback, TheTrackersAnswerDecides)
{
    struct Case
    {
        const char *name;
        int issueStatus;
        bool silent;
        int attachmentStatus;
        int expected;
        int issuesFiled;
    };
    // 200 and 201 both count as created. A tracker error becomes 502 and silence 504, so the
    // tracker's own 401 does not reach the member as one. An upload that fails once the issue
    // exists still gives 200.
    const std::vector<Case> cases = {
        {"created", 201, false, 200, 200, 1},
        {"created, answered 200", 200, false, 200, 200, 1},
        {"wrong credentials", 401, false, 200, 502, 0},
        {"tracker down", 500, false, 200, 502, 0},
        {"no answer in time", 201, true, 200, 504, 0},
        {"attachment refused after the issue exists", 201, false, 500, 200, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IssueTrackerSimulator sim;
        sim.setIssueStatus(c.issueStatus);
        sim.setIssueSilent(c.silent);
        sim.setAttachmentStatus(c.attachmentStatus);
        // The silent case runs into its limit after 200 ms; the others get 30 seconds, so that a
        // slow machine does not turn them into a 504.
        configureTracker(sim.url().toString(), c.silent ? 200 : 30000);
        const HttpResult result = submit("log.txt", "lines");
        EXPECT_EQ(result.status, c.expected) << result.body.toStdString();
        EXPECT_EQ(sim.issuesCreated(), c.issuesFiled);
        // Attachment paths contain the issue path, so they are subtracted: 2 - 1 for a created
        // issue, 1 - 0 for a refused one. A retry would make it 2.
        EXPECT_EQ(sim.requestsTo("/rest/api/2/issue").size() - sim.requestsTo("/attachments").size(), 1)
            << "one issue request, never a second";
        EXPECT_EQ(result.body.indexOf("s3cret"), -1);
        EXPECT_EQ(result.body.indexOf("errorMessages"), -1) << "the tracker's own answer is not passed on";
        if (c.expected == 200) {
            EXPECT_EQ(result.json()["attachment"], c.attachmentStatus == 200 ? "uploaded" : "failed");
        }
    }
}

TEST_F(Feedback, AWaitingTrackerHoldsNoOtherRequestUp)
{
    tracker.setIssueSilent(true);
    // 60 seconds outlasts the 30 seconds the callback may wait, so the tracker limit cannot end
    // the submission first.
    configureTracker(tracker.url().toString(), 60000);
    int servedWhileWaiting = 0;
    bool pendingMeanwhile = false;
    // Runs inside the submission's wait: once the tracker holds the issue request,
    // other requests must still be answered; then the tracker answers.
    QTimer::singleShot(0, [&] {
        pendingMeanwhile = QTest::qWaitFor([&] { return tracker.heldCount() == 1; }, 30000);
        servedWhileWaiting = http->get("/rest/v1/tax_configurations?select=id").status;
        // Releasing comes last, as it lets the submission finish; without it submit would wait
        // until the limit.
        tracker.releaseHeld();
    });
    const HttpResult result = submit();
    EXPECT_TRUE(pendingMeanwhile);
    EXPECT_EQ(servedWhileWaiting, 200);
    EXPECT_EQ(result.status, 200) << result.body.toStdString();
    EXPECT_EQ(result.json()["attachment"], "none");
}

TEST_F(Feedback, WithoutATrackerTheReportGoesToTheOutbox)
{
    const HttpResult result = submit("notes.txt", "see attached");
    ASSERT_EQ(result.status, 200) << result.body.toStdString();
    EXPECT_EQ(result.json()["outbox"], true);
    const QDir outbox(backend.dataDir() + "/feedback");
    const QStringList records = outbox.entryList({"*.json"});
    ASSERT_EQ(records.size(), 1);
    QFile file(outbox.filePath(records.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json record = Json::parse(file.readAll().toStdString());
    EXPECT_EQ(record["description"], "The printer jams");
    // The record holds the attachment's file name, relative to the outbox folder; the content lies
    // there in a file of its own.
    ASSERT_TRUE(record["attachment"].is_string());
    QFile attachment(outbox.filePath(QString::fromStdString(record["attachment"].get<std::string>())));
    ASSERT_TRUE(attachment.open(QIODevice::ReadOnly));
    EXPECT_EQ(attachment.readAll(), "see attached");
}

TEST_F(Feedback, BadSubmissionsAreRefused)
{
    configureTracker(tracker.url().toString());
    const HttpResult blank = http->post("/functions/v1/submit_feedback", {{"description", "   "}, {"summary", "s"}});
    EXPECT_EQ(blank.status, 400);
    const HttpResult large = submit("big.bin", QByteArray(10 * 1024 * 1024 + 1, 'x'));
    EXPECT_EQ(large.status, 413);
    // The tracker is configured, so an empty request list shows that both refusals, the blank
    // description and the file one byte over 10 MiB, came before any outbound call.
    EXPECT_TRUE(tracker.requests().isEmpty());
}

TEST(OutboundCalls, OnlyHttpsLeavesTheMachine)
{
    using orvek::backend::outbound::HttpsClient;
    struct Case
    {
        const char *url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://tracker.example/rest", true}, {"http://tracker.example/rest", false},
        {"http://127.0.0.1:8080/x", true},      {"http://localhost:9/x", true},
        {"http://[::1]:9/x", true},             {"http://10.0.0.5/x", false},
        {"ftp://tracker.example/x", false},     {"https:///nohost", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(HttpsClient::allows(QUrl(c.url)), c.allowed);
    }
}

} // namespace
