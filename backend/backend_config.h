#pragma once

#include <QByteArray>
#include <QString>

namespace orvek::backend {

// What a data directory holds besides the database: the token signing
// secret and the PIN lookup secret (each created on first start, owner-only,
// never logged) and the anonymous key (a setting file, so a shop can align it
// with the app's configuration).
struct BackendConfig
{
    QString dataDir;
    QByteArray jwtSecret;
    // Keys the older lookups of members whose PIN predates PIN keys (auth/member_pins.h).
    QByteArray pinLookupSecret;
    QString anonKey;

    QString databasePath() const { return dataDir + "/orvek.sqlite"; }
    QString storageDir() const { return dataDir + "/storage"; }
    QString outboxPath() const { return dataDir + "/outbox.log"; }

    // Reads or creates the files; an anonKey given here replaces the stored one.
    static BackendConfig load(const QString &dataDir, const QString &anonKeyOverride);
};

} // namespace orvek::backend
