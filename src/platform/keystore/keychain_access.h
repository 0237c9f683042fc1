#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <qcoro/qcorotask.h>

namespace orvek {

// One secret in the operating system's keychain. A keychain that does not answer
// within the timeout counts as unavailable, so start-up never hangs on it.
struct KeychainAnswer
{
    enum Status { Found, NotFound, Unavailable };
    Status status = Unavailable;
    QByteArray secret;
    QString reason; // why the keychain was unavailable
};

QCoro::Task<KeychainAnswer> readKeychainSecret(QString service, QString key, std::chrono::milliseconds timeout);
// True when the keychain stored it.
QCoro::Task<bool> writeKeychainSecret(QString service, QString key, QByteArray secret,
                                      std::chrono::milliseconds timeout);

} // namespace orvek
