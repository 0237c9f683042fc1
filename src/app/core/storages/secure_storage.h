#pragma once

#include "core/storages/saved_printer.h"
#include "core/storages/permission.h"
#include "json/ordered_json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The keys of the device's secure store.
namespace StorageKeys {
inline constexpr auto storeId = "storeId";
inline constexpr auto accessToken = "access_token";
inline constexpr auto refreshToken = "refresh_token";
inline constexpr auto userId = "user_id";
inline constexpr auto memberId = "member_id";
inline constexpr auto userName = "user_name";
inline constexpr auto roleId = "role_id";
inline constexpr auto permissions = "permissions";
// Whether the signed-in member is the store's owner.
inline constexpr auto isOwner = "is_owner";
inline constexpr auto isLoggedIn = "is_logged_in";
inline constexpr auto userMobile = "user_mobile";
// The token the backend gave this terminal at a sign-in: its wrong PINs count on
// their own. It outlives sign-out; only forgetting the device drops it.
inline constexpr auto deviceToken = "device_token";
// This terminal's own name among the store's terminals (a random id made at
// its first use): a table it opens is locked for the member on this terminal.
inline constexpr auto terminalId = "terminal_id";
inline constexpr auto businessName = "business_name";
inline constexpr auto businessAddress = "business_address";
inline constexpr auto taxId = "tax_id";
inline constexpr auto merchantName = "merchant_name";
inline constexpr auto upiId = "upi_id";
inline constexpr auto appUiLanguage = "app_ui_language";
inline constexpr auto billingModeSettings = "billing_mode_settings";
inline constexpr auto printedBills = "printed_bills";
inline constexpr auto lastBillNumber = "lastBillNumber";
inline constexpr auto fullPrinter = "full_printer";
inline constexpr auto labelPrinter = "label_printer";
inline constexpr auto savedPrintersList = "saved_printers_list";
inline constexpr auto savedLabelPrintersList = "saved_label_printers_list";
inline constexpr auto networkPrinters = "network_printers";
inline constexpr auto labelNetworkPrinters = "label_network_printers";
inline constexpr auto paperWidth = "paper_width";
inline constexpr auto screenPreviewPrefix = "screen_preview_";
inline constexpr auto scaleDeviceId = "scale_device_id";
inline constexpr auto scaleDeviceName = "scale_device_name";
inline constexpr auto scaleDeviceType = "scale_device_type";
inline constexpr auto scaleDeviceParams = "scale_device_params";
inline constexpr auto heldOrder = "held_order";
inline constexpr auto lastOrderNumber = "lastOrderNumber";
inline constexpr auto tableOrderNumberPrefix = "table_order_number_";
inline constexpr auto closecashDeclarationPrefix = "closecash_decl_";
// The store whose records (store_records.h) the device keeps now.
inline constexpr auto recordsStoreId = "records_store_id";
inline constexpr auto isKotEnable = "is_kot_enable";
inline constexpr auto isGuestBillEnable = "is_guest_bill_enable";
inline constexpr auto isTableTransferEnable = "is_table_transfer_enable";

// A key as the key store takes it.
inline QString key(const char *name)
{
    return QString::fromLatin1(name);
}
} // namespace StorageKeys

// The two billing modes of this device.
struct BillingModes
{
    bool standard = true;
    bool restaurant = false;
    bool operator==(const BillingModes &) const = default;
};

// The connected weighing scale as the scale link stored it.
struct ScaleDeviceRecord
{
    QString id;
    QString name;
    QString type;                                 // the link kind's name: "ble", "classic" or "tcp"
    std::optional<nlohmann::ordered_json> params; // a JSON object, or none
};

using TextMap = QMap<QString, QString>;

// The session and settings store: texts under fixed keys, booleans as "true" and
// "false", records as JSON text. Every operation is asynchronous; a store that is
// momentarily held elsewhere ("errno = 32") is tried again, at most four times.
// Store failures reach the caller as exceptions (KeyStoreError); a stored record of
// the wrong shape fails its read with StoredRecordError or PrinterFormatError.
class SecureStorage
{
public:
    // Session
    static QCoro::Task<> saveStoreId(QString storeId);
    static QCoro::Task<std::optional<QString>> getStoreId();
    static QCoro::Task<> clearStoreId();
    static QCoro::Task<> saveAccessToken(QString token);
    static QCoro::Task<> clearAccessToken();
    static QCoro::Task<> saveRefreshToken(QString token);
    static QCoro::Task<std::optional<QString>> getRefreshToken();
    static QCoro::Task<> saveUserId(QString userId);
    static QCoro::Task<std::optional<QString>> getUserId();
    static QCoro::Task<> saveMemberId(QString memberId);
    static QCoro::Task<std::optional<QString>> getMemberId();
    static QCoro::Task<> saveUserName(QString userName);
    static QCoro::Task<std::optional<QString>> getUserName();
    static QCoro::Task<> saveRoleId(QString roleId);
    static QCoro::Task<std::optional<QString>> getRoleId();
    static QCoro::Task<> savePermissions(QList<Permission> permissions);
    static QCoro::Task<QList<Permission>> getPermissions();
    static QCoro::Task<> clearPermissions();
    static QCoro::Task<> setLoginStatus(bool loggedIn);
    static QCoro::Task<bool> getLoginStatus();
    static QCoro::Task<> saveMobile(QString mobile);
    static QCoro::Task<std::optional<QString>> getMobile();
    static QCoro::Task<> saveDeviceToken(QString token);
    static QCoro::Task<std::optional<QString>> getDeviceToken();
    // Made and kept at the first call.
    static QCoro::Task<QString> getTerminalId();

    // Store profile
    static QCoro::Task<> saveBusinessName(QString name);
    static QCoro::Task<std::optional<QString>> getBusinessName();
    static QCoro::Task<> clearBusinessName();
    static QCoro::Task<> saveBusinessAddress(QString address);
    static QCoro::Task<std::optional<QString>> getBusinessAddress();
    static QCoro::Task<> saveTaxId(QString taxId);
    static QCoro::Task<std::optional<QString>> getTaxId();
    static QCoro::Task<> saveMerchantName(QString name);
    static QCoro::Task<std::optional<QString>> getMerchantName();
    static QCoro::Task<> saveUpiId(QString upiId);
    static QCoro::Task<std::optional<QString>> getUpiId();

    // Preferences
    static QCoro::Task<std::optional<QString>> getPreferredLanguage();
    static QCoro::Task<> saveBillingModes(BillingModes modes);
    // Never fails on bad content: it falls back to standard on, restaurant off.
    static QCoro::Task<BillingModes> getBillingModes();

    static QCoro::Task<> clearBills();
    static QCoro::Task<> clearBillNumber();
    static QCoro::Task<> clearAll();

    // Printers
    static QCoro::Task<> savePrinter(SavedPrinter printer);
    static QCoro::Task<std::optional<SavedPrinter>> getPrinter();
    static QCoro::Task<> clearPrinter();
    static QCoro::Task<> saveLabelPrinter(SavedPrinter printer);
    static QCoro::Task<std::optional<SavedPrinter>> getLabelPrinter();
    static QCoro::Task<> clearLabelPrinter();
    static QCoro::Task<> savePrintersList(QList<SavedPrinter> printers);
    static QCoro::Task<QList<SavedPrinter>> getSavedPrintersList();
    static QCoro::Task<> saveLabelPrintersList(QList<SavedPrinter> printers);
    static QCoro::Task<QList<SavedPrinter>> getSavedLabelPrintersList();
    static QCoro::Task<> saveNetworkPrinters(QList<TextMap> printers);
    static QCoro::Task<QList<TextMap>> getSavedNetworkPrinters();
    static QCoro::Task<> saveLabelNetworkPrinters(QList<TextMap> printers);
    static QCoro::Task<QList<TextMap>> getSavedLabelNetworkPrinters();
    static QCoro::Task<std::optional<int>> getPaperWidth();
    static QCoro::Task<> saveScreenPreview(QString printerAddress, QString content);
    static QCoro::Task<std::optional<QString>> getScreenPreview(QString printerAddress);
    static QCoro::Task<> clearAllScreenPreviews();

    // Scale device (instance operations on an instance that holds nothing)
    QCoro::Task<> saveDevice(
        QString id, QString name, QString type, std::optional<nlohmann::ordered_json> params = std::nullopt);
    // nullopt when any of id, name and type is missing.
    QCoro::Task<std::optional<ScaleDeviceRecord>> getDevice();

    // Held orders, per billing mode ("standard" or "restaurant"); the order is the
    // held order record's JSON object.
    static QCoro::Task<> saveHeldOrder(nlohmann::ordered_json heldOrder, QString mode);
    static QCoro::Task<std::optional<nlohmann::ordered_json>> getHeldOrder(QString mode);
    static QCoro::Task<> clearHeldOrder(QString mode);
    static QString heldOrderKeyForMode(const QString &mode);

    static QCoro::Task<> setLastOrderNumber(QString orderNumber);
    static QCoro::Task<std::optional<QString>> getLastOrderNumber();
    static QCoro::Task<> clearOrderNumber();

    // The cash-close declaration in progress, per store; content that is not a JSON
    // object reads as none.
    static QCoro::Task<> saveClosecashDeclaration(QString storeId, nlohmann::ordered_json declaration);
    static QCoro::Task<std::optional<nlohmann::ordered_json>> getClosecashDeclaration(QString storeId);
    static QCoro::Task<> clearClosecashDeclaration(QString storeId);

    // Restaurant switches
    static QCoro::Task<> setIsKOTEnable(bool enabled);
    static QCoro::Task<bool> getIsKOTEnable();
    static QCoro::Task<> setIsGuestBillEnable(bool enabled);
    static QCoro::Task<bool> getIsGuestBillEnable();
    static QCoro::Task<> setIsTableTransferEnable(bool enabled);
    static QCoro::Task<bool> getIsTableTransferEnable();

    // The plain steps every operation above is made of, each retried on its own.
    static QCoro::Task<std::optional<QString>> readText(QString key);
    static QCoro::Task<> writeText(QString key, QString value);
    static QCoro::Task<> deleteKey(QString key);
    static QCoro::Task<bool> readBool(QString key);
    static QCoro::Task<> writeBool(QString key, bool value);
    // Every key that begins with the prefix, as one retried step.
    static QCoro::Task<> deleteKeysStartingWith(QString prefix);

private:
    static QCoro::Task<> writePrinters(QString key, QList<SavedPrinter> printers);
    static QCoro::Task<QList<SavedPrinter>> readPrinters(QString key);
    static QCoro::Task<std::optional<SavedPrinter>> readPrinter(QString key);
    static QCoro::Task<> writeTextMaps(QString key, QList<TextMap> maps);
    static QCoro::Task<QList<TextMap>> readTextMaps(QString key);
};

} // namespace orvek
