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

    // True once the report exists (its attachment aside); nothing when it was not
    // filed: refused, unanswered, or the file could not be read. Failures are
    // logged, never raised.
    QCoro::Task<std::optional<bool>> reportIssueToJira(std::optional<QString> attachmentPath, QString description,
                                                       QString summary) const;

    // What a file may weigh to be sent at all.
    static constexpr qint64 kMaxAttachmentBytes = 10 * 1024 * 1024;

private:
    BackendClient *client_;
};

} // namespace orvek
