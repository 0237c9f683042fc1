#pragma once

#include <QString>

#include <chrono>

namespace orvek::backend::feedback {

// Where feedback is filed: an issue tracker's base address, the account and
// API token it is filed with, and the project. The token is a secret: it stays
// in the backend, is never logged and never answered.
//
// Read at each submission (a shop can add or change it without a restart) from
// the data directory's "issue-tracker.conf" (KEY=VALUE lines, owner-only), else
// from the server's environment; the keys are JIRA_DOMIN, JIRA_EMAIL,
// JIRA_TOKEN and JIRA_PROJECT_KEY, and TRACKER_TIMEOUT_MS (optional, 30000).
struct TrackerConfig
{
    QString baseUrl;
    QString email;
    QString token;
    QString projectKey;
    std::chrono::milliseconds timeout{30000};

    bool configured() const { return !baseUrl.isEmpty() && !projectKey.isEmpty(); }

    static QString fileName() { return QStringLiteral("issue-tracker.conf"); }
    static TrackerConfig load(const QString &dataDir);
};

} // namespace orvek::backend::feedback
