#pragma once

#include "json/ordered_json_fwd.h"

#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orvek::test {

// PIN sign-ins sent again as soon as each is answered, as a terminal stuck in
// a loop or someone trying PINs would: each caller on a connection of its own
// from the loopback address it names (127.0.0.0/8, so that the backend tells
// callers apart by address as it does on a shop's network), all on a thread of
// their own, as another machine's would be, until the flood is destroyed.
// Plain http; a caller whose connection the server closes opens another.
class SignInFlood
{
public:
    struct Caller
    {
        QHostAddress from;
        // The body of its sign-in number `attempt` (from 0), made on the flood's thread.
        std::function<nlohmann::ordered_json(int attempt)> body;
    };

    SignInFlood(const QUrl &backend, const QString &anonKey, std::vector<Caller> callers);
    ~SignInFlood();
    SignInFlood(const SignInFlood &) = delete;
    SignInFlood &operator=(const SignInFlood &) = delete;

    int answered() const { return m_answered.load(); }
    // Answered otherwise than 429: their PINs were checked.
    int checked() const { return m_answered.load() - m_toldToWait.load(); }
    // Answered 429, and the longest "retry_after" one of those named (0: none yet).
    int toldToWait() const { return m_toldToWait.load(); }
    std::int64_t longestWaitNamed() const { return m_longestWait.load(); }
    // A 429 that named no wait, or one under a second.
    int toldToWaitWithoutAWait() const { return m_withoutAWait.load(); }

private:
    struct Connection;
    void open(Connection &connection);
    void send(Connection &connection);
    void read(Connection &connection);
    void counted(int status, const QByteArray &body);

    QUrl m_backend;
    QByteArray m_anonKey;
    QThread m_thread;
    QObject m_context; // lives on m_thread, as the connections do
    std::vector<std::unique_ptr<Connection>> m_connections;
    bool m_stopping = false; // on m_thread only
    std::atomic<int> m_answered{0};
    std::atomic<int> m_toldToWait{0};
    std::atomic<int> m_withoutAWait{0};
    std::atomic<std::int64_t> m_longestWait{0};
};

} // namespace orvek::test
