#pragma once

#include "backend/db/database.h"
#include "backend/wall_clock.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <mutex>
#include <string>

namespace orvek::backend::auth {

enum class OtpCheck { Ok, Invalid, Expired, TooManyAttempts, NotFound };

// One-time codes for a phone and a purpose ("sms" for the auth service's
// verify, and whatever the server functions name: "signup", "reset_pin" …).
// Codes are 6 random digits, kept only as keyed hashes, expire, allow a few
// attempts and work once. With no SMS gateway here, delivery is a line in
// the outbox file of the data directory and on the console. A code stamped
// later than the clock reads (it was set back since) counts as sent now, so
// it lives its lifetime from then, not for as long as the clock moved too.
class OtpStore
{
public:
    static constexpr int kMaxAttempts = 5;
    static constexpr std::chrono::seconds kLifetime{300};

    // `clock` outlives the store.
    OtpStore(QString outboxPath, QByteArray hashKey, const WallClock &clock);

    // Issues a new code (earlier unused codes of the same phone and purpose
    // stop working), delivers it, and returns it.
    std::string issue(db::Database &db, const std::string &phone, const std::string &purpose,
                      std::chrono::seconds lifetime = kLifetime);
    // A wrong code counts an attempt; the caller must commit even when
    // answering an error, or the count is lost.
    OtpCheck verify(db::Database &db, const std::string &phone, const std::string &purpose, const std::string &code);

private:
    void deliver(const std::string &phone, const std::string &purpose, const std::string &code);
    // When the code (its row) stops working, as of the clock.
    std::string expiresAt(db::Database &db, const nlohmann::ordered_json &code) const;

    QString m_outboxPath;
    QByteArray m_hashKey;
    const WallClock &m_clock;
    std::mutex m_outboxMutex;
};

} // namespace orvek::backend::auth
