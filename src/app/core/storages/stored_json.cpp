/*
 * Converts stored JSON text to ordered values and back, and reports a value that does not fit its
 * key through one shared log helper before throwing, with the key but not the content.
 */
#include "core/storages/stored_json.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStorage, "orvek.storage")

namespace orvek {

nlohmann::ordered_json parseStoredJson(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // The last argument turns the parser's exceptions off: malformed text gives a discarded value,
    // which a caller must test for before reading it.
    return nlohmann::ordered_json::parse(utf8.constBegin(), utf8.constEnd(), nullptr, false);
}

nlohmann::ordered_json decodeStoredJson(const QString &key, const QString &text)
{
    auto json = parseStoredJson(text);
    if (json.is_discarded()) {
        logStoredProblem(key, QStringLiteral("valid JSON"));
        throw StoredRecordError(
            QStringLiteral("The stored value under \"%1\" is not valid JSON").arg(key).toStdString());
    }
    return json;
}

void logStoredProblem(const QString &key, const QString &expected)
{
    qCWarning(lcStorage).noquote() << "The stored value under" << key << "is not" << expected;
}

void failStoredShape(const QString &key, const QString &expected)
{
    logStoredProblem(key, expected);
    throw StoredRecordError(QStringLiteral("The stored value under \"%1\" is not %2").arg(key, expected).toStdString());
}

QString encodeStoredJson(const nlohmann::ordered_json &value)
{
    return QString::fromStdString(value.dump());
}

} // namespace orvek
