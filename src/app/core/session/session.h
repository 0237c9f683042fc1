#pragma once

#include "core/storages/permission.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <QtQml/qqmlregistration.h>

namespace orvek {

class BackendClient;

// Who signed in where, as the sign-in answered (or as the keystore kept it for a restart).
struct SessionDetails
{
    QString storeId;
    QString userId;
    QString memberId;
    QString roleId;
    // The store's owner: passes every rule, as at the backend.
    bool owner = false;
    // The permission catalogue, each entry with whether the member's role is allowed it.
    QList<Permission> rights;
};

// The store's currency and clock (its time zone's name), as its localisation gives
// them; both empty until the store's settings have loaded.
struct StoreRegion
{
    QString currencyCode;
    QString timeZone;
    bool operator==(const StoreRegion &) const = default;
};

// The signed-in member of one store on one backend client. It is made at sign-in (or
// once at start-up from the keystore) and rides on the client: screens and services
// find it through the client they were handed (`Session::of`). Signing in again, to
// this store or another, makes a new one and drops the old, so whoever kept the old
// one (a QPointer) sees it gone instead of reading another store's records under it.
// The store and the member never change; the member's role and rights are read
// again while it lives (the owner may change them meanwhile), and the store's region
// comes in once the store's settings have loaded, and follows them.
class Session : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made at sign-in")
    Q_PROPERTY(QString storeId READ storeId CONSTANT)
    Q_PROPERTY(QString memberId READ memberId CONSTANT)
    Q_PROPERTY(QString roleId READ roleId NOTIFY rightsChanged)
    Q_PROPERTY(bool owner READ isOwner CONSTANT)
    Q_PROPERTY(QVariantMap flags READ flags NOTIFY rightsChanged)
    Q_PROPERTY(QString currencyCode READ currencyCode NOTIFY regionChanged)
    Q_PROPERTY(QString timeZone READ timeZone NOTIFY regionChanged)
public:
    // Makes the client's session, replacing the one it had.
    static Session &open(BackendClient &client, SessionDetails details);
    // The client's session, or none when nobody is signed in on it.
    static Session *of(const BackendClient &client);
    // Ends the client's session (sign-out).
    static void close(BackendClient &client);

    const QString &storeId() const { return details_.storeId; }
    const QString &userId() const { return details_.userId; }
    const QString &memberId() const { return details_.memberId; }
    const QString &roleId() const { return details_.roleId; }
    bool isOwner() const { return details_.owner; }
    const SessionDetails &details() const { return details_; }
    // The client it was made on; none once that is gone.
    BackendClient *client() const;

    // Code → allowed, for views: `session.flags["pos.sale"]`; the owner has every code.
    QVariantMap flags() const;
    Q_INVOKABLE bool isAllowed(const QString &code) const;
    // What a screen says where an action needs a right the member's role lacks.
    Q_INVOKABLE QString missingRight(const QString &code) const;
    // The codes the member's role is allowed (the owner's role may list fewer than it passes).
    const QSet<QString> &grantedCodes() const { return granted_; }
    // Code → the permission's name in the catalogue.
    const QHash<QString, QString> &rightNames() const { return names_; }

    // The member's role and rights as the backend answers them now; announced only
    // when they moved.
    void setRights(QString roleId, QList<Permission> rights);
    // The backend refused something for want of a right: the rights this session
    // shows may be older than the backend's.
    void noteRefusal();

    const QString &currencyCode() const { return region_.currencyCode; }
    const QString &timeZone() const { return region_.timeZone; }
    void setRegion(StoreRegion region);

signals:
    void regionChanged();
    void rightsChanged();
    void rightsRefused();

private:
    Session(BackendClient &client, SessionDetails details);
    void indexRights();

    QPointer<BackendClient> client_;
    SessionDetails details_;
    QSet<QString> granted_;
    QHash<QString, QString> names_;
    StoreRegion region_;
};

// The store, the member and the user of the client's session; none when nobody is
// signed in on it.
std::optional<QString> sessionStoreId(const BackendClient &client);
std::optional<QString> sessionMemberId(const BackendClient &client);
std::optional<QString> sessionUserId(const BackendClient &client);

} // namespace orvek
