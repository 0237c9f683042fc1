/*
 * Prepares the settings a backend runs with from one data directory. load initialises libsodium,
 * creates the directory, reads or generates the two secrets as plain files, then settles the
 * anonymous key and the lease time in an INI file. A step that fails with an exception stops the
 * start, so a caller gets a complete BackendConfig or none.
 */
#include "backend/backend_config.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace orvek::backend {

namespace {

QByteArray randomHex(size_t bytes)
{
    // The hex text is twice as long as the random bytes: 32 bytes give 64 characters.
    QByteArray raw(qsizetype(bytes), '\0');
    randombytes_buf(raw.data(), bytes);
    return raw.toHex();
}

QByteArray readOrCreateSecret(const QString &path)
{
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read a secret of the data directory");
        const QByteArray secret = file.readAll().trimmed();
        // An existing secret under 32 characters after trimming counts as absent and is replaced
        // below.
        if (secret.size() >= 32)
            return secret;
        file.close();
    }
    const QByteArray secret = randomHex(32);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write a secret of the data directory");
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(secret);
    return secret;
}

} // namespace

BackendConfig BackendConfig::load(const QString &dataDir, const QString &anonKeyOverride)
{
    // Must precede readOrCreateSecret and randomHex, which draw from libsodium's generator. A
    // repeated call returns 1, which passes.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
    if (!QDir().mkpath(dataDir))
        throw std::runtime_error("cannot create the data directory");
    BackendConfig config;
    config.dataDir = QDir(dataDir).absolutePath();
    config.jwtSecret = readOrCreateSecret(config.dataDir + "/jwt-secret");
    config.pinLookupSecret = readOrCreateSecret(config.dataDir + "/pin-lookup-secret");

    QSettings settings(config.dataDir + "/backend.ini", QSettings::IniFormat);
    if (!anonKeyOverride.isEmpty())
        settings.setValue("anon_key", anonKeyOverride);
    else if (settings.value("anon_key").toString().isEmpty())
        settings.setValue("anon_key", QString::fromLatin1(randomHex(24)));
    settings.sync();
    config.anonKey = settings.value("anon_key").toString();
    bool leaseSet = false;
    const int lease = settings.value("held_order_lease_seconds").toInt(&leaseSet);
    // A missing or non-numeric setting keeps the default of 30; 0 becomes 1 and 7200 becomes 3600.
    if (leaseSet)
        config.heldOrderLeaseSeconds = std::clamp(lease, 1, 3600);
    QDir().mkpath(config.storageDir());
    return config;
}

} // namespace orvek::backend
