/*
 * Turns refusals by the backend's services into typed exceptions, each with a text form for logs.
 * The fromReply functions parse the body without throwing, pick a message from the keys their
 * service uses, and fall back to the raw body, then to the reason phrase when the body is empty.
 * They return the exception; throwing it is left to the caller.
 */
#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

namespace {

// The last argument turns parse exceptions off. Malformed or empty input gives a discarded value,
// which is neither null nor an object, so callers must test is_object() before reading keys.
Json parseOrNull(const QByteArray &body)
{
    return Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
}

// A string comes out without its JSON quotes; other values as compact JSON, so 42 gives "42" and
// an object its one-line dump.
QString text(const Json &value)
{
    if (value.is_null())
        return QStringLiteral("null");
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

// The order of the keys is their priority. A null value is passed over, but an empty string counts
// as found and ends the search.
QString firstText(const Json &object, std::initializer_list<const char *> keys)
{
    if (!object.is_object())
        return {};
    for (const char *key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return text(*it);
    }
    return {};
}

} // namespace

const char *BackendException::what() const noexcept
{
    // The bytes are kept in the member because the returned pointer must outlive this call; the
    // next what() on the same object replaces them.
    m_what = toString().toUtf8();
    return m_what.constData();
}

PostgrestException::PostgrestException(QString message, QString code, Json details, Json hint, int status)
    : m_message(std::move(message)), m_code(std::move(code)), m_details(std::move(details)),
      m_hint(std::move(hint)), m_status(status)
{
}

QString PostgrestException::toString() const
{
    return QStringLiteral("PostgrestException(message: %1, code: %2, details: %3, hint: %4, status: %5)")
        .arg(m_message, m_code.isEmpty() ? QStringLiteral("null") : m_code, text(m_details), text(m_hint))
        .arg(m_status);
}

PostgrestException PostgrestException::fromReply(int status, const QByteArray &reason, const QByteArray &body)
{
    const Json parsed = parseOrNull(body);
    // The key has to be tested first: operator[] on a const object cannot add a missing one.
    if (parsed.is_object() && parsed.contains("message")) {
        return PostgrestException(text(parsed["message"]), firstText(parsed, {"code"}),
                                  parsed.value("details", Json()), parsed.value("hint", Json()), status);
    }
    // For a 502 with an HTML body the message is that HTML, the code "502" and the details "Bad
    // Gateway".
    const QString message = body.isEmpty() ? QString::fromUtf8(reason) : QString::fromUtf8(body);
    return PostgrestException(message, QString::number(status), Json(reason.toStdString()), nullptr, status);
}

FunctionException::FunctionException(int status, Json details, QString reasonPhrase)
    : m_status(status), m_details(std::move(details)), m_reasonPhrase(std::move(reasonPhrase))
{
}

QString FunctionException::toString() const
{
    // The number goes in first, as digits cannot form a place marker; both texts are then filled
    // in one pass, so a "%3" inside the details stays as it is.
    return QStringLiteral("FunctionException(status: %1, details: %2, reasonPhrase: %3)")
        .arg(m_status)
        .arg(text(m_details), m_reasonPhrase);
}

AuthException::AuthException(QString message, int status, QByteArray body)
    : m_message(std::move(message)), m_status(status), m_body(std::move(body))
{
}

QString AuthException::toString() const
{
    return QStringLiteral("AuthException(message: %1, statusCode: %2)").arg(m_message).arg(m_status);
}

AuthException AuthException::fromReply(int status, const QByteArray &reason, const QByteArray &body)
{
    // "error" comes last because in OAuth answers it is a short code, while "error_description"
    // holds the sentence: "invalid_grant" gives way to its description.
    QString message = firstText(parseOrNull(body), {"msg", "message", "error_description", "error"});
    if (message.isEmpty())
        message = body.isEmpty() ? QString::fromUtf8(reason) : QString::fromUtf8(body);
    return AuthException(message, status, body);
}

StorageException::StorageException(QString message, int status) : m_message(std::move(message)), m_status(status) {}

QString StorageException::toString() const
{
    return QStringLiteral("StorageException(message: %1, statusCode: %2)").arg(m_message).arg(m_status);
}

StorageException StorageException::fromReply(int status, const QByteArray &reason, const QByteArray &body)
{
    const Json parsed = parseOrNull(body);
    QString message = firstText(parsed, {"message", "error"});
    if (message.isEmpty())
        message = body.isEmpty() ? QString::fromUtf8(reason) : QString::fromUtf8(body);
    // The storage service names the refusal ("Unauthorized", "Duplicate") apart from the message.
    const QString error = firstText(parsed, {"error"});
    // {"error":"Duplicate","message":"Already exists"} becomes "Duplicate: Already exists".
    // Without a "message" the text is already the error itself, and the contains check keeps it
    // from being doubled.
    if (!error.isEmpty() && !message.contains(error))
        message = error + QStringLiteral(": ") + message;
    return StorageException(message, status);
}

NetworkException::NetworkException(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

QString NetworkException::toString() const
{
    return QStringLiteral("NetworkException: ") + m_message;
}

} // namespace orvek
