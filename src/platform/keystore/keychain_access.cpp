#include "platform/keystore/keychain_access.h"

#include <QLoggingCategory>
#include <QTimer>
#include <qcoro/qcorotimer.h>
#include <qt6keychain/keychain.h>

#include <functional>

Q_LOGGING_CATEGORY(lcKeychain, "orvek.keystore.keychain")

namespace orvek {

namespace {

// Runs the job and waits for it to finish, at most `timeout`; `take` reads its result while
// it finishes. The wait does not hang on the job's life: a job can finish within start()
// (no keychain service at all) and delete itself before a wait on its signal could begin,
// which took the wait's time-out with it and left start-up waiting for ever.
QCoro::Task<bool> runKeychainJob(QKeychain::Job *job, std::chrono::milliseconds timeout,
                                 std::function<void(const QKeychain::Job &)> take)
{
    QTimer wake; // ends the wait: at the time-out, or at once when the job finishes
    wake.setSingleShot(true);
    bool finished = false;
    QObject::connect(job, &QKeychain::Job::finished, &wake, [&](QKeychain::Job *done) {
        finished = true;
        take(*done);
        wake.start(0);
    });
    // The job deletes itself once it finishes, even after we stopped waiting for it.
    job->setAutoDelete(true);
    job->start();
    if (!finished) {
        wake.start(timeout);
        auto woken = qCoro(wake).waitForTimeout();
        co_await woken;
    }
    co_return finished;
}

} // namespace

QCoro::Task<KeychainAnswer> readKeychainSecret(QString service, QString key, std::chrono::milliseconds timeout)
{
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    KeychainAnswer answer;
    auto run = runKeychainJob(job, timeout, [&answer](const QKeychain::Job &done) {
        if (done.error() == QKeychain::NoError) {
            answer.status = KeychainAnswer::Found;
            answer.secret = static_cast<const QKeychain::ReadPasswordJob &>(done).binaryData();
        } else if (done.error() == QKeychain::EntryNotFound) {
            answer.status = KeychainAnswer::NotFound;
        } else {
            answer.reason = done.errorString();
        }
    });
    const bool finished = co_await run;
    if (!finished)
        answer.reason = QStringLiteral("no answer within %1 ms").arg(timeout.count());
    if (answer.status == KeychainAnswer::Unavailable)
        qCInfo(lcKeychain).noquote() << "The keychain is not available:" << answer.reason;
    co_return answer;
}

QCoro::Task<bool> writeKeychainSecret(
    QString service, QString key, QByteArray secret, std::chrono::milliseconds timeout)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setBinaryData(secret);
    QString refusal;
    auto run = runKeychainJob(job, timeout, [&refusal](const QKeychain::Job &done) {
        if (done.error() != QKeychain::NoError)
            refusal = done.errorString().isEmpty() ? QStringLiteral("unknown error") : done.errorString();
    });
    const bool finished = co_await run;
    if (!finished) {
        qCInfo(lcKeychain) << "The keychain did not answer a write within" << timeout.count() << "ms";
        co_return false;
    }
    if (!refusal.isEmpty()) {
        qCInfo(lcKeychain).noquote() << "The keychain refused the key:" << refusal;
        co_return false;
    }
    co_return true;
}

} // namespace orvek
