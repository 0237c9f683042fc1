#pragma once

#include "platform/keystore/key_store.h"

#include <QByteArray>
#include <QObject>
#include <chrono>

namespace orvek {

// The secure store as one encrypted file (libsodium secretbox) per user. Its key
// lives in the operating system's keychain where one answers, otherwise in an
// owner-only key file beside the store. Every write replaces the file atomically.
// A file that cannot be decrypted or decoded is kept aside as
// "<name>.corrupt-<timestamp>" and the store starts empty.
class EncryptedFileStore : public QObject, public KeyStore
{
    Q_OBJECT
public:
    enum class KeyLocation { KeychainOrFile, FileOnly };

    explicit EncryptedFileStore(QString directory, KeyLocation keyLocation = KeyLocation::KeychainOrFile,
                                QString keychainService = QStringLiteral("orvek-pos"));
    ~EncryptedFileStore() override;

    QString filePath() const;
    QString keyFilePath() const;
    void setKeychainTimeout(std::chrono::milliseconds timeout) { keychainTimeout_ = timeout; }

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<QMap<QString, QString>> readAll() override;
    QCoro::Task<> removeAll() override;

signals:
    void openFinished();

private:
    using Values = QMap<QString, QString>;

    QCoro::Task<> ensureOpen();
    QCoro::Task<> open();
    QCoro::Task<QByteArray> obtainKey();
    QCoro::Task<QByteArray> createKey(bool keychainAnswers);
    Values loadValues();
    void persist(const Values &values);
    void setAside(const QString &path, const QString &reason);
    QString keychainEntry() const;

    QString directory_;
    KeyLocation keyLocation_;
    QString keychainService_;
    std::chrono::milliseconds keychainTimeout_{1500};
    QByteArray key_;
    Values values_;
    bool open_ = false;
    bool opening_ = false;
};

} // namespace orvek
