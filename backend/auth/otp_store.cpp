#include "backend/auth/otp_store.h"
#include "backend/auth/secret_hash.h"
#include "backend/auth/sessions.h"
#include "backend/schema/value_codec.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <sodium.h>

#include <cstdio>

namespace orvek::backend::auth {

namespace {
std::string hashInput(const std::string &phone, const std::string &purpose, const std::string &code)
{
    return phone + "|" + purpose + "|" + code;
}
} // namespace

OtpStore::OtpStore(QString outboxPath, QByteArray hashKey)
    : m_outboxPath(std::move(outboxPath)), m_hashKey("otp:" + std::move(hashKey))
{
}

std::string OtpStore::issue(db::Database &db, const std::string &rawPhone, const std::string &purpose,
                            std::chrono::seconds lifetime)
{
    const std::string phone = normalizePhone(rawPhone);
    char code[8];
    std::snprintf(code, sizeof code, "%06u", randombytes_uniform(1000000));
    const QDateTime expires = QDateTime::currentDateTimeUtc().addSecs(lifetime.count());
    db.query("UPDATE auth_otps SET used = 1 WHERE phone = ? AND purpose = ? AND used = 0", {phone, purpose});
    db.query("INSERT INTO auth_otps (id, phone, purpose, code_hash, expires_at, attempts, used, created_at) "
             "VALUES (?, ?, ?, ?, ?, 0, 0, ?)",
             {schema::newUuid(), phone, purpose, keyedHash(hashInput(phone, purpose, code), m_hashKey),
              expires.toString("yyyy-MM-ddTHH:mm:ss.zzz").toStdString() + "+00:00", schema::nowTimestamp()});
    deliver(phone, purpose, code);
    return code;
}

OtpCheck OtpStore::verify(db::Database &db, const std::string &rawPhone, const std::string &purpose,
                          const std::string &code)
{
    const std::string phone = normalizePhone(rawPhone);
    const auto rows = db.query("SELECT id, code_hash, expires_at, attempts FROM auth_otps "
                               "WHERE phone = ? AND purpose = ? AND used = 0 ORDER BY created_at DESC, rowid DESC LIMIT 1",
                               {phone, purpose});
    if (rows.empty())
        return OtpCheck::NotFound;
    const auto &row = rows.front();
    if (row["expires_at"].get<std::string>() <= schema::nowTimestamp())
        return OtpCheck::Expired;
    if (row["attempts"].get<std::int64_t>() >= kMaxAttempts)
        return OtpCheck::TooManyAttempts;
    if (!sameHash(keyedHash(hashInput(phone, purpose, code), m_hashKey), row["code_hash"].get<std::string>())) {
        db.query("UPDATE auth_otps SET attempts = attempts + 1 WHERE id = ?", {row["id"]});
        return OtpCheck::Invalid;
    }
    db.query("UPDATE auth_otps SET used = 1 WHERE id = ?", {row["id"]});
    return OtpCheck::Ok;
}

void OtpStore::deliver(const std::string &phone, const std::string &purpose, const std::string &code)
{
    const QString line = QStringLiteral("%1 OTP for +%2 (%3): %4")
                             .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate), QString::fromStdString(phone),
                                  QString::fromStdString(purpose), QString::fromStdString(code));
    {
        std::lock_guard lock(m_outboxMutex);
        QFile outbox(m_outboxPath);
        if (outbox.open(QIODevice::Append | QIODevice::Text)) {
            outbox.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            outbox.write(line.toUtf8() + "\n");
        }
    }
    qInfo("%s", qPrintable(line));
}

} // namespace orvek::backend::auth
