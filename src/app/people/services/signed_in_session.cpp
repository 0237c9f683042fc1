/*
 * Carries a member's session across restarts: sessionDetailsOf builds the details from a sign-in
 * answer, keepSessionForRestart writes them to secure storage one value at a time, and
 * restoreSession reads them back and opens a session on the client. Writing and reading must cover
 * the same values. Reading also depends on a login status, which keepSessionForRestart does not
 * write.
 */
#include "people/services/signed_in_session.h"

#include "core/storages/secure_storage.h"
#include "people/screens/login/models/login_model.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignedInSession, "orvek.session")

namespace orvek {

SessionDetails sessionDetailsOf(const LoginModel &answer)
{
    SessionDetails details;
    // first() below needs a non-empty list, so an answer without stores gives default details.
    if (answer.stores.isEmpty())
        return details;
    const login::Store &store = answer.stores.first();
    const std::optional<login::Member> &member = store.member;
    details.storeId = store.id.value_or(QString());
    details.memberId = member ? member->id.value_or(QString()) : QString();
    // A missing user id falls back to the member's: no user and member "m1" gives "m1", neither
    // gives an empty string.
    details.userId = answer.user && answer.user->id ? *answer.user->id : details.memberId;
    details.roleId = member ? member->roleId.value_or(QString()) : QString();
    details.owner = member && member->isOwner.value_or(false);
    details.rights = store.permissions;
    return details;
}

QCoro::Task<> keepSessionForRestart(SessionDetails details)
{
    // If one save raises, the values before it are already stored and the later ones are not.
    co_await SecureStorage::saveStoreId(details.storeId);
    co_await SecureStorage::saveUserId(details.userId);
    co_await SecureStorage::saveMemberId(details.memberId);
    co_await SecureStorage::saveRoleId(details.roleId);
    co_await SecureStorage::savePermissions(details.rights);
    const QString ownerKey = StorageKeys::key(StorageKeys::isOwner);
    co_await SecureStorage::writeBool(ownerKey, details.owner);
}

namespace {

QCoro::Task<std::optional<SessionDetails>> keptSession()
{
    const bool signedIn = co_await SecureStorage::getLoginStatus();
    const std::optional<QString> storeId = co_await SecureStorage::getStoreId();
    // The status and a non-empty store id are required; the other ids may be missing and then
    // become empty strings.
    if (!signedIn || !storeId || storeId->isEmpty())
        co_return std::nullopt;
    const std::optional<QString> userId = co_await SecureStorage::getUserId();
    const std::optional<QString> memberId = co_await SecureStorage::getMemberId();
    const std::optional<QString> roleId = co_await SecureStorage::getRoleId();
    const QList<Permission> rights = co_await SecureStorage::getPermissions();
    const QString ownerKey = StorageKeys::key(StorageKeys::isOwner);
    const bool owner = co_await SecureStorage::readBool(ownerKey);
    // Filled by position: swapping two of the strings would still compile.
    SessionDetails details{*storeId, userId.value_or(QString()), memberId.value_or(QString()),
                           roleId.value_or(QString()), owner, rights};
    co_return details;
}

} // namespace

QCoro::Task<> restoreSession(BackendClient &client)
{
    std::optional<SessionDetails> kept;
    try {
        auto reading = keptSession();
        kept = co_await reading;
    } catch (const std::exception &error) {
        // A keystore that cannot be read leaves the device signed out until the next sign-in.
        qCWarning(lcSignedInSession).noquote() << "Restoring the session failed:" << error.what();
    }
    // After a failed read `kept` is still empty, so no session is opened.
    if (kept)
        Session::open(client, std::move(*kept));
}

} // namespace orvek
