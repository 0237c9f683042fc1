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
    // How long a terminal's claim on a held order lasts without renewal: a
    // terminal that crashed or left lets go of its order after this long
    // (setting "held_order_lease_seconds", 1 to 3600).
    int heldOrderLeaseSeconds = 30;

    QString databasePath() const { return dataDir + "/orvek.sqlite"; }
    QString storageDir() const { return dataDir + "/storage"; }
    QString outboxPath() const { return dataDir + "/outbox.log"; }

    // Reads or creates the files; an anonKey given here replaces the stored one.
    static BackendConfig load(const QString &dataDir, const QString &anonKeyOverride);
};

} // namespace orvek::backend
