/*
 * Keeps the session, store profile and preference values of the device in the secure store. Named
 * operations pick a fixed key and go through the plain text, boolean and delete steps, each of
 * which takes the store handle and runs a single store call under the retry. Permissions and
 * billing modes are stored as JSON text instead: a malformed permission list fails its read, while
 * malformed billing modes fall back to the defaults.
 */
#include "core/storages/secure_storage.h"

#include <QUuid>

#include "core/storages/storage_retry.h"
#include "core/storages/stored_json.h"
#include "core/utils/json_fields.h"
#include "platform/keystore/store_handle.h"

namespace orvek {

namespace {

using StorageKeys::key;

} // namespace

QCoro::Task<std::optional<QString>> SecureStorage::readText(QString key)
{
    auto store = secureStoreHandle();
    // This is no coroutine: it hands back the retry's task, which can still be running when these
    // locals are gone. The lambda therefore holds its own copies of the handle and the key, and
    // can be called again for another attempt.
    return withStoreRetry<std::optional<QString>>([store, key] { return store->read(key); });
}

QCoro::Task<> SecureStorage::writeText(QString key, QString value)
{
    auto store = secureStoreHandle();
    return withStoreRetry<void>([store, key, value] { return store->write(key, value); });
}

QCoro::Task<> SecureStorage::deleteKey(QString key)
{
    auto store = secureStoreHandle();
    return withStoreRetry<void>([store, key] { return store->remove(key); });
}

QCoro::Task<bool> SecureStorage::readBool(QString key)
{
    const auto value = co_await readText(key);
    // Only the exact text "true" counts. A missing key, "True" and "1" all read as false, so a
    // caller cannot tell a switch that was never set from one turned off.
    co_return value.has_value() && value.value() == QLatin1String("true");
}

QCoro::Task<> SecureStorage::writeBool(QString key, bool value)
{
    // These spellings must match the comparison in readBool, which knows no other form.
    return writeText(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Session

QCoro::Task<> SecureStorage::saveStoreId(QString storeId)
{
    return writeText(key(StorageKeys::storeId), storeId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getStoreId()
{
    return readText(key(StorageKeys::storeId));
}
QCoro::Task<> SecureStorage::clearStoreId()
{
    return deleteKey(key(StorageKeys::storeId));
}
QCoro::Task<> SecureStorage::saveAccessToken(QString token)
{
    // The class has no getter for this key; a reader goes through readText with the same key.
    return writeText(key(StorageKeys::accessToken), token);
}
QCoro::Task<> SecureStorage::clearAccessToken()
{
    return deleteKey(key(StorageKeys::accessToken));
}
QCoro::Task<> SecureStorage::saveRefreshToken(QString token)
{
    return writeText(key(StorageKeys::refreshToken), token);
}
QCoro::Task<std::optional<QString>> SecureStorage::getRefreshToken()
{
    return readText(key(StorageKeys::refreshToken));
}
QCoro::Task<> SecureStorage::saveUserId(QString userId)
{
    return writeText(key(StorageKeys::userId), userId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getUserId()
{
    return readText(key(StorageKeys::userId));
}
QCoro::Task<> SecureStorage::saveMemberId(QString memberId)
{
    return writeText(key(StorageKeys::memberId), memberId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getMemberId()
{
    return readText(key(StorageKeys::memberId));
}
QCoro::Task<> SecureStorage::saveUserName(QString userName)
{
    return writeText(key(StorageKeys::userName), userName);
}
QCoro::Task<std::optional<QString>> SecureStorage::getUserName()
{
    return readText(key(StorageKeys::userName));
}
QCoro::Task<> SecureStorage::saveRoleId(QString roleId)
{
    return writeText(key(StorageKeys::roleId), roleId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getRoleId()
{
    return readText(key(StorageKeys::roleId));
}
QCoro::Task<> SecureStorage::setLoginStatus(bool loggedIn)
{
    return writeBool(key(StorageKeys::isLoggedIn), loggedIn);
}
QCoro::Task<bool> SecureStorage::getLoginStatus()
{
    // False before the first sign-in too, since readBool gives false for a missing key.
    return readBool(key(StorageKeys::isLoggedIn));
}
QCoro::Task<> SecureStorage::saveMobile(QString mobile)
{
    return writeText(key(StorageKeys::userMobile), mobile);
}
QCoro::Task<std::optional<QString>> SecureStorage::getMobile()
{
    return readText(key(StorageKeys::userMobile));
}

QCoro::Task<> SecureStorage::saveDeviceToken(QString token)
{
    // Unlike the access token, this key has no clear operation of its own, so clearing the session
    // values one by one leaves it in place.
    return writeText(key(StorageKeys::deviceToken), token);
}
QCoro::Task<std::optional<QString>> SecureStorage::getDeviceToken()
{
    return readText(key(StorageKeys::deviceToken));
}
QCoro::Task<QString> SecureStorage::getTerminalId()
{
    auto read = readText(key(StorageKeys::terminalId));
    const std::optional<QString> stored = co_await read;
    // An empty stored text counts as no id, so a blank record is replaced rather than returned.
    if (stored && !stored->isEmpty())
        co_return *stored;
    // The id is the plain 36-character form, hyphens kept and braces dropped.
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto keep = writeText(key(StorageKeys::terminalId), made);
    // Awaited before the id is returned: if the write fails, the caller gets the exception and not
    // an id that the next call would not find again.
    co_await keep;
    co_return made;
}

QCoro::Task<> SecureStorage::savePermissions(QList<Permission> permissions)
{
    // Made an array explicitly because a default JSON value is null: an empty list would then be
    // stored as null and fail the list check in getPermissions.
    auto array = nlohmann::ordered_json::array();
    for (const auto &permission : permissions)
        array.push_back(permission.toJson());
    return writeText(key(StorageKeys::permissions), encodeStoredJson(array));
}

QCoro::Task<QList<Permission>> SecureStorage::getPermissions()
{
    const QString permissionsKey = key(StorageKeys::permissions);
    const auto text = co_await readText(permissionsKey);
    QList<Permission> permissions;
    // No stored text gives an empty list, the same result as a stored empty list.
    if (!text)
        co_return permissions;
    const auto json = decodeStoredJson(permissionsKey, *text);
    if (!json.is_array())
        failStoredShape(permissionsKey, QStringLiteral("a list"));
    for (const auto &element : json) {
        // An element that is no object still takes its place, as an entry with all fields empty. A
        // stored [{"code": "x"}, 5] thus gives two entries, the second one blank.
        if (!element.is_object()) {
            permissions.append(Permission{});
            continue;
        }
        try {
            permissions.append(Permission::fromJson(element));
        } catch (const ModelFormatError &wrongType) {
            // One field of the wrong type fails the whole read, not just its entry. The error is
            // restated as a stored-record failure that names the key and carries the original
            // message.
            failStoredShape(
                permissionsKey, QStringLiteral("a list of permissions (%1)").arg(QString::fromUtf8(wrongType.what())));
        }
    }
    co_return permissions;
}

QCoro::Task<> SecureStorage::clearPermissions()
{
    return deleteKey(key(StorageKeys::permissions));
}

// Store profile

QCoro::Task<> SecureStorage::saveBusinessName(QString name)
{
    return writeText(key(StorageKeys::businessName), name);
}
QCoro::Task<std::optional<QString>> SecureStorage::getBusinessName()
{
    return readText(key(StorageKeys::businessName));
}
QCoro::Task<> SecureStorage::clearBusinessName()
{
    return deleteKey(key(StorageKeys::businessName));
}
QCoro::Task<> SecureStorage::saveBusinessAddress(QString address)
{
    return writeText(key(StorageKeys::businessAddress), address);
}
QCoro::Task<std::optional<QString>> SecureStorage::getBusinessAddress()
{
    return readText(key(StorageKeys::businessAddress));
}
QCoro::Task<> SecureStorage::saveTaxId(QString taxId)
{
    return writeText(key(StorageKeys::taxId), taxId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getTaxId()
{
    return readText(key(StorageKeys::taxId));
}
QCoro::Task<> SecureStorage::saveMerchantName(QString name)
{
    return writeText(key(StorageKeys::merchantName), name);
}
QCoro::Task<std::optional<QString>> SecureStorage::getMerchantName()
{
    return readText(key(StorageKeys::merchantName));
}
QCoro::Task<> SecureStorage::saveUpiId(QString upiId)
{
    return writeText(key(StorageKeys::upiId), upiId);
}
QCoro::Task<std::optional<QString>> SecureStorage::getUpiId()
{
    return readText(key(StorageKeys::upiId));
}

// Preferences

QCoro::Task<std::optional<QString>> SecureStorage::getPreferredLanguage()
{
    return readText(key(StorageKeys::appUiLanguage));
}

QCoro::Task<> SecureStorage::saveBillingModes(BillingModes modes)
{
    // The member names here are the ones getBillingModes looks up; the defaults are stored as
    // standard true and restaurant false.
    const nlohmann::ordered_json json{{"standard", modes.standard}, {"restaurant", modes.restaurant}};
    return writeText(key(StorageKeys::billingModeSettings), encodeStoredJson(json));
}

QCoro::Task<BillingModes> SecureStorage::getBillingModes()
{
    const auto text = co_await readText(key(StorageKeys::billingModeSettings));
    // Nothing stored means the struct's own defaults, standard on and restaurant off.
    if (!text)
        co_return BillingModes{};
    const auto json = parseStoredJson(*text);
    // Text that does not yield an object is logged and answered with the defaults, so that a
    // damaged setting does not stop the caller.
    if (!json.is_object()) {
        logStoredProblem(key(StorageKeys::billingModeSettings), QStringLiteral("a JSON object; using the defaults"));
        co_return BillingModes{};
    }
    // Only the JSON literal true counts; a text "true" does not.
    const auto isTrue = [&json](const char *name) {
        const auto it = json.find(name);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    // The order follows the fields of BillingModes. Inside a valid object a missing member is
    // false, not its default: {"restaurant": true} gives standard off and restaurant on.
    co_return BillingModes{isTrue("standard"), isTrue("restaurant")};
}

QCoro::Task<> SecureStorage::clearBills()
{
    return deleteKey(key(StorageKeys::printedBills));
}
QCoro::Task<> SecureStorage::clearBillNumber()
{
    return deleteKey(key(StorageKeys::lastBillNumber));
}

QCoro::Task<> SecureStorage::clearAll()
{
    auto store = secureStoreHandle();
    // Works on the store as a whole, not on a list of keys, so new keys need no entry here. The
    // terminal id goes as well, and the next getTerminalId makes a new one.
    return withStoreRetry<void>([store] { return store->removeAll(); });
}

} // namespace orvek
