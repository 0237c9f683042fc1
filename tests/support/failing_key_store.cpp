/*
 * Each store operation runs attempt() first, which logs the time and may throw, so a failing call
 * never reaches the wrapped store. The operations are coroutines, so the exception surfaces when
 * the caller awaits the task.
 */
#include "support/failing_key_store.h"

namespace orvek::test {

FailingKeyStore::FailingKeyStore(std::shared_ptr<KeyStore> inner) : inner_(std::move(inner))
{
    clock_.start();
}

void FailingKeyStore::failNext(int times, QString text)
{
    failuresLeft_ = times;
    failureText_ = std::move(text);
}

void FailingKeyStore::resetCounts()
{
    attemptTimes_.clear();
    clock_.restart();
}

void FailingKeyStore::attempt()
{
    // Logged before the check, so failures count as well: after failNext(2), three reads give
    // three times and two exceptions.
    attemptTimes_.append(clock_.elapsed());
    if (failuresLeft_ > 0) {
        --failuresLeft_;
        throw KeyStoreError(failureText_);
    }
}

QCoro::Task<std::optional<QString>> FailingKeyStore::read(QString key)
{
    attempt();
    co_return co_await inner_->read(key);
}

QCoro::Task<> FailingKeyStore::write(QString key, QString value)
{
    attempt();
    co_await inner_->write(key, value);
}

QCoro::Task<> FailingKeyStore::remove(QString key)
{
    attempt();
    co_await inner_->remove(key);
}

QCoro::Task<QMap<QString, QString>> FailingKeyStore::readAll()
{
    attempt();
    co_return co_await inner_->readAll();
}

QCoro::Task<> FailingKeyStore::removeAll()
{
    attempt();
    co_await inner_->removeAll();
}

} // namespace orvek::test
