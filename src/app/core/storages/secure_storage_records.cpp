/*
 * Keeps the larger records of the device: printers, screen previews, the scale, held orders, the
 * cash-close declaration and the restaurant switches. Records are encoded to JSON text on the way
 * in, then decoded and checked for their shape on the way out. Operations that touch one key use
 * the plain steps of the class. Those that touch several keys run a local coroutine as a single
 * unit of the retry, so a new attempt starts again from its first key, and each such coroutine
 * must bear being repeated.
 */
#include "core/storages/secure_storage.h"
#include "core/storages/storage_retry.h"
#include "core/storages/stored_json.h"
#include "platform/keystore/store_handle.h"

namespace orvek {

namespace {

using StorageKeys::key;

QString normalizeMode(const QString &mode)
{
    // Makes spelling variants share one key: " Restaurant " becomes "restaurant", and an empty or
    // blank mode becomes "standard".
    const QString normalized = mode.trimmed().toLower();
    return normalized.isEmpty() ? QStringLiteral("standard") : normalized;
}

bool isStandardMode(const QString &mode)
{
    return normalizeMode(mode) == QLatin1String("standard");
}

QString closecashKey(const QString &storeId)
{
    // Store "42" gets "closecash_decl_42". An empty store id gets "closecash_decl_default", so
    // that the key is never the bare prefix.
    return key(StorageKeys::closecashDeclarationPrefix) + (storeId.isEmpty() ? QStringLiteral("default") : storeId);
}

// The multi-key steps below each run as one unit of the retry.

QCoro::Task<> writeDeviceKeys(
    std::shared_ptr<KeyStore> store, QString id, QString name, QString type, std::optional<QString> params)
{
    // The parameters are taken by value because the coroutine's frame must own them across each
    // suspension. An attempt that failed midway is repeated from here and writes the same values
    // over those already stored.
    co_await store->write(key(StorageKeys::scaleDeviceId), id);
    co_await store->write(key(StorageKeys::scaleDeviceName), name);
    co_await store->write(key(StorageKeys::scaleDeviceType), type);
    if (params)
        co_await store->write(key(StorageKeys::scaleDeviceParams), *params);
}

QCoro::Task<QList<std::optional<QString>>> readDeviceKeys(std::shared_ptr<KeyStore> store)
{
    // The order is a contract with getDevice, which reads id, name, type and params as positions 0
    // to 3.
    static constexpr const char *deviceKeys[] = {StorageKeys::scaleDeviceId, StorageKeys::scaleDeviceName,
        StorageKeys::scaleDeviceType, StorageKeys::scaleDeviceParams};
    QList<std::optional<QString>> values;
    // A missing key adds an empty entry instead of being skipped, so the list has four entries and
    // the positions hold.
    for (const char *name : deviceKeys)
        values.append(co_await store->read(key(name)));
    co_return values;
}

QCoro::Task<> writeHeldOrderKeys(std::shared_ptr<KeyStore> store, QString mode, QString order)
{
    // Written before the old key is removed, so a failure between the two steps still leaves the
    // order stored.
    co_await store->write(SecureStorage::heldOrderKeyForMode(mode), order);
    // The old key carries no mode and stands for standard only; saving a restaurant order must not
    // touch it.
    if (isStandardMode(mode))
        co_await store->remove(key(StorageKeys::heldOrder));
}

QCoro::Task<std::optional<QString>> readHeldOrderKeys(std::shared_ptr<KeyStore> store, QString mode)
{
    auto order = co_await store->read(SecureStorage::heldOrderKeyForMode(mode));
    // The key with the mode wins. The old one is consulted only when that is absent, and only for
    // standard, so a restaurant read cannot pick up a standard order.
    if (!order && isStandardMode(mode))
        order = co_await store->read(key(StorageKeys::heldOrder)); // kept by older versions
    co_return order;
}

QCoro::Task<> removeHeldOrderKeys(std::shared_ptr<KeyStore> store, QString mode)
{
    co_await store->remove(SecureStorage::heldOrderKeyForMode(mode));
    // Both keys have to go: if the old one stayed, the fallback in readHeldOrderKeys would bring
    // the cleared order back.
    if (isStandardMode(mode))
        co_await store->remove(key(StorageKeys::heldOrder));
}

QCoro::Task<> removeKeysStartingWith(std::shared_ptr<KeyStore> store, QString prefix)
{
    // The loop walks its own copy of the entries, so removing keys from the store does not disturb
    // the iterator. A repeated attempt reads the store afresh and goes on with what is left.
    const auto values = co_await store->readAll();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // An empty prefix matches every key and would empty the store.
        if (it.key().startsWith(prefix))
            co_await store->remove(it.key());
    }
}

} // namespace

// Printers

QCoro::Task<std::optional<SavedPrinter>> SecureStorage::readPrinter(QString key)
{
    // The parameter hides the key() helper inside this function, so callers pass the finished key
    // text.
    const auto text = co_await readText(key);
    if (!text)
        co_return std::nullopt;
    const auto json = decodeStoredJson(key, *text);
    if (!json.is_object())
        failStoredShape(key, QStringLiteral("a printer record"));
    // A field that cannot be read raises PrinterFormatError, while a record that is no object has
    // already failed above as a stored-record error.
    co_return SavedPrinter::fromJson(json);
}

QCoro::Task<> SecureStorage::writePrinters(QString key, QList<SavedPrinter> printers)
{
    // An explicit array, since a default JSON value is null and readPrinters accepts only a list,
    // even for no printers.
    auto array = nlohmann::ordered_json::array();
    for (const auto &printer : printers)
        array.push_back(printer.toJson());
    co_await writeText(key, encodeStoredJson(array));
}

QCoro::Task<QList<SavedPrinter>> SecureStorage::readPrinters(QString key)
{
    const auto text = co_await readText(key);
    QList<SavedPrinter> printers;
    if (!text)
        co_return printers;
    const auto json = decodeStoredJson(key, *text);
    if (!json.is_array())
        failStoredShape(key, QStringLiteral("a list of printers"));
    for (const auto &element : json) {
        // Stricter than the permission list: one element that is no object fails the whole read,
        // and no partial list is returned.
        if (!element.is_object())
            failStoredShape(key, QStringLiteral("a list of printer records"));
        printers.append(SavedPrinter::fromJson(element));
    }
    co_return printers;
}

QCoro::Task<> SecureStorage::savePrinter(SavedPrinter printer)
{
    return writeText(key(StorageKeys::fullPrinter), encodeStoredJson(printer.toJson()));
}
QCoro::Task<std::optional<SavedPrinter>> SecureStorage::getPrinter()
{
    return readPrinter(key(StorageKeys::fullPrinter));
}
QCoro::Task<> SecureStorage::clearPrinter()
{
    return deleteKey(key(StorageKeys::fullPrinter));
}
QCoro::Task<> SecureStorage::saveLabelPrinter(SavedPrinter printer)
{
    return writeText(key(StorageKeys::labelPrinter), encodeStoredJson(printer.toJson()));
}
QCoro::Task<std::optional<SavedPrinter>> SecureStorage::getLabelPrinter()
{
    return readPrinter(key(StorageKeys::labelPrinter));
}
QCoro::Task<> SecureStorage::clearLabelPrinter()
{
    return deleteKey(key(StorageKeys::labelPrinter));
}
QCoro::Task<> SecureStorage::savePrintersList(QList<SavedPrinter> printers)
{
    return writePrinters(key(StorageKeys::savedPrintersList), std::move(printers));
}
QCoro::Task<QList<SavedPrinter>> SecureStorage::getSavedPrintersList()
{
    return readPrinters(key(StorageKeys::savedPrintersList));
}
QCoro::Task<> SecureStorage::saveLabelPrintersList(QList<SavedPrinter> printers)
{
    return writePrinters(key(StorageKeys::savedLabelPrintersList), std::move(printers));
}
QCoro::Task<QList<SavedPrinter>> SecureStorage::getSavedLabelPrintersList()
{
    return readPrinters(key(StorageKeys::savedLabelPrintersList));
}

// Network printer entries {"name", "ip"}

QCoro::Task<> SecureStorage::writeTextMaps(QString key, QList<TextMap> maps)
{
    auto array = nlohmann::ordered_json::array();
    for (const auto &map : maps) {
        // An explicit object, so an entry without fields is stored as {} and not as null.
        auto object = nlohmann::ordered_json::object();
        // The map iterates in key order and the JSON keeps insertion order, so "ip" is written
        // before "name" whatever order the caller filled them in.
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[it.key().toStdString()] = it.value().toStdString();
        array.push_back(std::move(object));
    }
    co_await writeText(key, encodeStoredJson(array));
}

QCoro::Task<QList<TextMap>> SecureStorage::readTextMaps(QString key)
{
    const auto text = co_await readText(key);
    QList<TextMap> maps;
    if (!text)
        co_return maps;
    const auto json = decodeStoredJson(key, *text);
    if (!json.is_array())
        failStoredShape(key, QStringLiteral("a list of printer entries"));
    for (const auto &element : json) {
        TextMap map;
        // An element that is no object becomes an empty map, which keeps the later entries at
        // their positions.
        if (element.is_object()) {
            for (const auto &[name, value] : element.items()) {
                // Only text values fit the map. An entry such as {"name": "Kitchen", "port": 9100}
                // fails the whole read because of its number.
                if (!value.is_string())
                    failStoredShape(key, QStringLiteral("a list of entries with text values"));
                map.insert(QString::fromStdString(name), jsonText(value));
            }
        }
        maps.append(map);
    }
    co_return maps;
}

QCoro::Task<> SecureStorage::saveNetworkPrinters(QList<TextMap> printers)
{
    return writeTextMaps(key(StorageKeys::networkPrinters), std::move(printers));
}
QCoro::Task<QList<TextMap>> SecureStorage::getSavedNetworkPrinters()
{
    return readTextMaps(key(StorageKeys::networkPrinters));
}
QCoro::Task<> SecureStorage::saveLabelNetworkPrinters(QList<TextMap> printers)
{
    return writeTextMaps(key(StorageKeys::labelNetworkPrinters), std::move(printers));
}
QCoro::Task<QList<TextMap>> SecureStorage::getSavedLabelNetworkPrinters()
{
    return readTextMaps(key(StorageKeys::labelNetworkPrinters));
}

QCoro::Task<std::optional<int>> SecureStorage::getPaperWidth()
{
    const auto text = co_await readText(key(StorageKeys::paperWidth));
    bool isNumber = false;
    // The flag stays false both when nothing is stored and when the text is no integer: " 80 "
    // gives 80, "80mm" gives none. The 0 used for missing text is never returned, though a stored
    // "0" is.
    const int width = text ? text->trimmed().toInt(&isNumber) : 0;
    co_return isNumber ? std::optional<int>(width) : std::nullopt;
}

// Screen printers

QCoro::Task<> SecureStorage::saveScreenPreview(QString printerAddress, QString content)
{
    // The prefix is what ties these keys together: clearAllScreenPreviews finds them by it,
    // without a list of printer addresses.
    return writeText(key(StorageKeys::screenPreviewPrefix) + printerAddress, content);
}

QCoro::Task<std::optional<QString>> SecureStorage::getScreenPreview(QString printerAddress)
{
    return readText(key(StorageKeys::screenPreviewPrefix) + printerAddress);
}

QCoro::Task<> SecureStorage::clearAllScreenPreviews()
{
    return deleteKeysStartingWith(key(StorageKeys::screenPreviewPrefix));
}

QCoro::Task<> SecureStorage::deleteKeysStartingWith(QString prefix)
{
    auto store = secureStoreHandle();
    // The scan and its removals are retried together, not key by key.
    return withStoreRetry<void>([store, prefix] { return removeKeysStartingWith(store, prefix); });
}

// Scale device

QCoro::Task<> SecureStorage::saveDevice(
    QString id, QString name, QString type, std::optional<nlohmann::ordered_json> params)
{
    auto store = secureStoreHandle();
    // Encoded once, before the retry, so that each attempt writes the same text and a failure to
    // encode reaches the caller before any key is written.
    const auto paramsText = params ? std::optional<QString>(encodeStoredJson(*params)) : std::nullopt;
    return withStoreRetry<void>(
        [store, id, name, type, paramsText] { return writeDeviceKeys(store, id, name, type, paramsText); });
}

QCoro::Task<std::optional<ScaleDeviceRecord>> SecureStorage::getDevice()
{
    auto store = secureStoreHandle();
    // Named, not a temporary inside the co_await: GCC 12 destroys such a lambda twice.
    auto reading = withStoreRetry<QList<std::optional<QString>>>([store] { return readDeviceKeys(store); });
    const auto values = co_await reading;
    // Id, name and type are needed together; a scale stored only in part reads as no scale. Empty
    // texts still count as present.
    if (!values[0] || !values[1] || !values[2])
        co_return std::nullopt;
    ScaleDeviceRecord device{*values[0], *values[1], *values[2], std::nullopt};
    if (values[3]) {
        auto params = decodeStoredJson(key(StorageKeys::scaleDeviceParams), *values[3]);
        // Params that decode to something other than an object are dropped, and the device is
        // returned without them.
        if (params.is_object())
            device.params = std::move(params);
    }
    co_return device;
}

// Held orders

QString SecureStorage::heldOrderKeyForMode(const QString &mode)
{
    // "restaurant" gives "held_order_restaurant", and an empty mode gives "held_order_standard".
    // The suffix keeps both apart from the old bare key.
    return key(StorageKeys::heldOrder) + u'_' + normalizeMode(mode);
}

QCoro::Task<> SecureStorage::saveHeldOrder(nlohmann::ordered_json heldOrder, QString mode)
{
    auto store = secureStoreHandle();
    // Encoding comes before the store is touched, so an order that cannot be encoded leaves the
    // held one as it was.
    const QString order = encodeStoredJson(heldOrder);
    return withStoreRetry<void>([store, mode, order] { return writeHeldOrderKeys(store, mode, order); });
}

QCoro::Task<std::optional<nlohmann::ordered_json>> SecureStorage::getHeldOrder(QString mode)
{
    auto store = secureStoreHandle();
    auto reading = withStoreRetry<std::optional<QString>>([store, mode] { return readHeldOrderKeys(store, mode); });
    const auto text = co_await reading;
    if (!text)
        co_return std::nullopt;
    // Serves the error messages only. It names the key of the mode even when the text came from
    // the old key.
    const QString orderKey = heldOrderKeyForMode(mode);
    auto json = decodeStoredJson(orderKey, *text);
    // Unlike the cash-close declaration, a held order of the wrong shape is an error for the
    // caller, not an absent order.
    if (!json.is_object())
        failStoredShape(orderKey, QStringLiteral("a held order"));
    co_return json;
}

QCoro::Task<> SecureStorage::clearHeldOrder(QString mode)
{
    auto store = secureStoreHandle();
    return withStoreRetry<void>([store, mode] { return removeHeldOrderKeys(store, mode); });
}

QCoro::Task<> SecureStorage::setLastOrderNumber(QString orderNumber)
{
    // Kept as text exactly as given, so leading zeros or a prefix in the number survive.
    return writeText(key(StorageKeys::lastOrderNumber), orderNumber);
}
QCoro::Task<std::optional<QString>> SecureStorage::getLastOrderNumber()
{
    return readText(key(StorageKeys::lastOrderNumber));
}
QCoro::Task<> SecureStorage::clearOrderNumber()
{
    return deleteKey(key(StorageKeys::lastOrderNumber));
}

// Cash-close declaration

QCoro::Task<> SecureStorage::saveClosecashDeclaration(QString storeId, nlohmann::ordered_json declaration)
{
    return writeText(closecashKey(storeId), encodeStoredJson(declaration));
}

QCoro::Task<std::optional<nlohmann::ordered_json>> SecureStorage::getClosecashDeclaration(QString storeId)
{
    const QString declarationKey = closecashKey(storeId);
    const auto text = co_await readText(declarationKey);
    if (!text)
        co_return std::nullopt;
    auto json = parseStoredJson(*text);
    // Unusable content is logged and reported as none. It stays in the store until the next save
    // overwrites it or a clear removes it.
    if (!json.is_object()) {
        logStoredProblem(declarationKey, QStringLiteral("a JSON object; the declaration starts afresh"));
        co_return std::nullopt;
    }
    co_return json;
}

QCoro::Task<> SecureStorage::clearClosecashDeclaration(QString storeId)
{
    // Goes through the same key builder as save and get, so an empty store id clears the shared
    // default entry.
    return deleteKey(closecashKey(storeId));
}

// Restaurant switches

QCoro::Task<> SecureStorage::setIsKOTEnable(bool enabled)
{
    return writeBool(key(StorageKeys::isKotEnable), enabled);
}
QCoro::Task<bool> SecureStorage::getIsKOTEnable()
{
    // Like the other two switches below, this reads as off until it has been set.
    return readBool(key(StorageKeys::isKotEnable));
}
QCoro::Task<> SecureStorage::setIsGuestBillEnable(bool enabled)
{
    return writeBool(key(StorageKeys::isGuestBillEnable), enabled);
}
QCoro::Task<bool> SecureStorage::getIsGuestBillEnable()
{
    return readBool(key(StorageKeys::isGuestBillEnable));
}
QCoro::Task<> SecureStorage::setIsTableTransferEnable(bool enabled)
{
    return writeBool(key(StorageKeys::isTableTransferEnable), enabled);
}
QCoro::Task<bool> SecureStorage::getIsTableTransferEnable()
{
    return readBool(key(StorageKeys::isTableTransferEnable));
}

} // namespace orvek
