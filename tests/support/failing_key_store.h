#pragma once

#include "platform/keystore/key_store.h"

#include <QElapsedTimer>
#include <QList>
#include <memory>

namespace orvek::test {

// Wraps a real store and fails the next N operations on demand, the way a store
// that another access holds for a moment fails. Counts every attempt and when it
// happened, so tests can see the retries and the waits between them.
class FailingKeyStore : public KeyStore
{
public:
    static constexpr auto brokenPipe = "PlatformException(Unexpected, Error writing the store, errno = 32)";

    explicit FailingKeyStore(std::shared_ptr<KeyStore> inner);

    void failNext(int times, QString text = QString::fromLatin1(brokenPipe));
    int attempts() const { return static_cast<int>(attemptTimes_.size()); }
    // Milliseconds since construction (or resetCounts) at each attempt.
    const QList<qint64> &attemptTimes() const { return attemptTimes_; }
    void resetCounts();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<QMap<QString, QString>> readAll() override;
    QCoro::Task<> removeAll() override;

private:
    void attempt(); // throws when a failure is due

    std::shared_ptr<KeyStore> inner_;
    int failuresLeft_ = 0;
    QString failureText_;
    QList<qint64> attemptTimes_;
    QElapsedTimer clock_;
};

} // namespace orvek::test
