/*
 * Builds the tracker settings from a KEY=VALUE file in the data directory, or from the environment
 * when that file yields no values. The two sources are not mixed: a file holding a single key is
 * enough to hide every environment variable.
 */
#include "backend/feedback/tracker_config.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>

namespace orvek::backend::feedback {

namespace tracker_config_detail {

QHash<QString, QString> readKeyValues(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    // A file that is missing or cannot be opened gives an empty map, which sends load to the
    // environment.
    if (!file.open(QIODevice::ReadOnly))
        return values;
    if (file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup))
        qWarning("feedback: %s is readable by others; it holds the tracker's token: make it owner-only (0600)",
                 qPrintable(TrackerConfig::fileName()));
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The first "=" splits, so "KEY=a=b" gives "a=b"; a line without a key is skipped.
        const qsizetype eq = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || eq <= 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // The length test keeps a lone quote from counting as both opening and closing one.
        if (value.size() >= 2 && (value.startsWith('"') || value.startsWith('\'')) && value.endsWith(value[0]))
            value = value.mid(1, value.size() - 2);
        values.insert(line.left(eq).trimmed(), value);
    }
    return values;
}

} // namespace tracker_config_detail

TrackerConfig TrackerConfig::load(const QString &dataDir)
{
    QHash<QString, QString> values = tracker_config_detail::readKeyValues(dataDir + '/' + fileName());
    const char *keys[] = {"JIRA_DOMIN", "JIRA_EMAIL", "JIRA_TOKEN", "JIRA_PROJECT_KEY", "TRACKER_TIMEOUT_MS"};
    if (values.isEmpty())
        for (const char *key : keys)
            if (qEnvironmentVariableIsSet(key))
                values.insert(QString::fromLatin1(key), qEnvironmentVariable(key));
    TrackerConfig config;
    config.baseUrl = values.value("JIRA_DOMIN");
    // Paths are appended with a leading slash, so trailing ones go.
    while (config.baseUrl.endsWith('/'))
        config.baseUrl.chop(1);
    config.email = values.value("JIRA_EMAIL");
    config.token = values.value("JIRA_TOKEN");
    config.projectKey = values.value("JIRA_PROJECT_KEY");
    bool ok = false;
    const int timeout = values.value("TRACKER_TIMEOUT_MS").toInt(&ok);
    // Text, zero or a negative number leaves the default timeout.
    if (ok && timeout > 0)
        config.timeout = std::chrono::milliseconds(timeout);
    return config;
}

} // namespace orvek::backend::feedback
