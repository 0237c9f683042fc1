#include "platform/keystore/keychain_access.h"

#include <QLoggingCategory>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

Q_LOGGING_CATEGORY(lcKeychain, "orvek.keystore.keychain")

namespace orvek {

QCoro::Task<KeychainAnswer> readKeychainSecret(QString service, QString key, std::chrono::milliseconds timeout)
{
    // The job deletes itself once it finishes, even after we stopped waiting for it.
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(key);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    KeychainAnswer answer;
    if (!finished) {
        answer.reason = QStringLiteral("no answer within %1 ms").arg(timeout.count());
    } else if (job->error() == QKeychain::NoError) {
        answer.status = KeychainAnswer::Found;
        answer.secret = job->binaryData();
    } else if (job->error() == QKeychain::EntryNotFound) {
        answer.status = KeychainAnswer::NotFound;
    } else {
        answer.reason = job->errorString();
    }
    if (answer.status == KeychainAnswer::Unavailable)
        qCInfo(lcKeychain).noquote() << "The keychain is not available:" << answer.reason;
    co_return answer;
}

QCoro::Task<bool> writeKeychainSecret(QString service, QString key, QByteArray secret,
                                      std::chrono::milliseconds timeout)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setAutoDelete(true);
    job->setKey(key);
    job->setBinaryData(secret);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished) {
        qCInfo(lcKeychain) << "The keychain did not answer a write within" << timeout.count() << "ms";
        co_return false;
    }
    if (job->error() != QKeychain::NoError) {
        qCInfo(lcKeychain).noquote() << "The keychain refused the key:" << job->errorString();
        co_return false;
    }
    co_return true;
}

} // namespace orvek
