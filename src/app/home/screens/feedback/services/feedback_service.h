#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvek {

class BackendClient;

// Sends a member's feedback to the backend's "submit_feedback", which files it
// with the issue tracker (whose account only the backend holds) or keeps it in
// its outbox when no tracker is set up.
class FeedbackService
{
public:
    explicit FeedbackService(BackendClient &client);

    // Once the backend has the report (its attachment aside): true when it filed it
    // with the issue tracker, false when it only kept it because it has no tracker
    // to send it to. Nothing when it was not taken: refused, unanswered, or the
    // file could not be read. Failures are reported, never raised.
    QCoro::Task<std::optional<bool>> reportIssueToJira(std::optional<QString> attachmentPath, QString description,
                                                       QString summary) const;

    // What a file may weigh to be sent at all.
    static constexpr qint64 kMaxAttachmentBytes = 10 * 1024 * 1024;

private:
    BackendClient *client_;
};

} // namespace orvek
