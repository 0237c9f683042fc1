#pragma once

#include "json/ordered_json.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace orvek {

// Every failure of a backend call is one of these. A refusal by the backend (an HTTP
// answer with an error status) is never a NetworkException, and a transport failure
// (refused connection, timeout, unknown host) is never one of the refusal types.
class BackendException : public std::exception
{
public:
    // The text form that logs, error records and the authorisation check read.
    virtual QString toString() const = 0;
    const char *what() const noexcept override;

protected:
    mutable QByteArray m_what;
};

// A table query or procedure call refused by the backend.
class PostgrestException : public BackendException
{
public:
    PostgrestException(QString message, QString code = {}, Json details = nullptr, Json hint = nullptr,
                       int status = 0);

    const QString &message() const { return m_message; }
    const QString &code() const { return m_code; }
    const Json &details() const { return m_details; }
    const Json &hint() const { return m_hint; }
    int status() const { return m_status; }
    QString toString() const override;

    // PostgREST's error body ({code, message, details, hint}); a body that is not
    // one becomes the message, with the reason phrase as details.
    static PostgrestException fromReply(int status, const QByteArray &reason, const QByteArray &body);

private:
    QString m_message;
    QString m_code;
    Json m_details;
    Json m_hint;
    int m_status;
};

// A server function that answered with a status outside 200-299.
class FunctionException : public BackendException
{
public:
    FunctionException(int status, Json details, QString reasonPhrase);

    int status() const { return m_status; }
    const Json &details() const { return m_details; } // the decoded body
    const QString &reasonPhrase() const { return m_reasonPhrase; }
    QString toString() const override;

private:
    int m_status;
    Json m_details;
    QString m_reasonPhrase;
};

// A refusal of the auth service (wrong code, spent refresh token, …).
class AuthException : public BackendException
{
public:
    AuthException(QString message, int status = 0, QByteArray body = {});

    const QString &message() const { return m_message; }
    int status() const { return m_status; }
    const QByteArray &body() const { return m_body; } // the answer as received
    QString toString() const override;

    static AuthException fromReply(int status, const QByteArray &reason, const QByteArray &body);

private:
    QString m_message;
    int m_status;
    QByteArray m_body;
};

// A refusal of the storage service.
class StorageException : public BackendException
{
public:
    StorageException(QString message, int status = 0);

    const QString &message() const { return m_message; }
    int status() const { return m_status; }
    QString toString() const override;

    static StorageException fromReply(int status, const QByteArray &reason, const QByteArray &body);

private:
    QString m_message;
    int m_status;
};

// The request never got an answer: connection refused, timeout, unknown host, TLS, …
class NetworkException : public BackendException
{
public:
    // UntrustedCertificate: an https backend presented a certificate this terminal has not
    // accepted; the handshake was broken off before anything was sent.
    enum class Kind { ConnectionRefused, Timeout, HostNotFound, UntrustedCertificate, Other };

    NetworkException(Kind kind, QString message);

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    QString toString() const override;

private:
    Kind m_kind;
    QString m_message;
};

} // namespace orvek
