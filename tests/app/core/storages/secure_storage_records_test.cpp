/*
 * Checks the structured records that SecureStorage and TableOrderStorage keep as text: printers,
 * the scale device, held orders, table order numbers, cash declarations and switches. The tests
 * save through the public calls and compare the stored text, or plant text directly and see how
 * the getters take it. Between them they fix which bad content throws, which is softened to an
 * empty value, and which keys a clear may touch.
 */
#include "core/storages/secure_storage.h"
#include "core/storages/stored_json.h"
#include "restaurant/models/table_order_storage.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"

using namespace orvek;
using json = nlohmann::ordered_json;

using orvek::test::awaitTask;

namespace {

// The raw helpers go straight to fileStore, past SecureStorage, so a test can plant content that
// the save calls would not produce and see the exact text that they wrote.
class SecureStorageRecordsTest : public orvek::test::SecureStoreFixture
{
protected:
    void putRaw(const QString &key, const QString &value) { awaitTask(fileStore->write(key, value)); }
    void putRaw(const char *key, const char *value) { putRaw(QString::fromLatin1(key), QString::fromUtf8(value)); }
    std::optional<QString> raw(const QString &key) { return awaitTask(fileStore->read(key)); }
    std::optional<QString> raw(const char *key) { return raw(QString::fromLatin1(key)); }
};

// Vendor and product are left unset on purpose, so the stored text shows how missing values are
// written.
SavedPrinter kitchenPrinter()
{
    return SavedPrinter{QStringLiteral("192.168.1.40"), QStringLiteral("Kitchen"), PrinterConnectionType::NETWORK, true,
        std::nullopt, std::nullopt};
}

TEST_F(SecureStorageRecordsTest, PrinterRecordsRoundTripWithTheirKeysInOrder)
{
    // The counterpart of the kitchen printer: vendor and product are set and the connected flag is
    // missing, so between them the optional fields are tried both filled and empty.
    const SavedPrinter usb{QStringLiteral("usb://1"), QStringLiteral("Counter"), PrinterConnectionType::USB,
        std::nullopt, QStringLiteral("1155"), QStringLiteral("22304")};
    awaitTask(SecureStorage::savePrinter(kitchenPrinter()));
    // Compares text, not parsed values, which pins the key order and the explicit nulls for unset
    // fields.
    EXPECT_EQ(raw(StorageKeys::fullPrinter),
        QStringLiteral(R"({"address":"192.168.1.40","name":"Kitchen","connectionType":"NETWORK",)"
                       R"("isConnected":true,"vendorId":null,"productId":null})"));
    EXPECT_EQ(awaitTask(SecureStorage::getPrinter()), kitchenPrinter());

    awaitTask(SecureStorage::saveLabelPrinter(usb));
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), usb);
    awaitTask(SecureStorage::clearLabelPrinter());
    EXPECT_EQ(awaitTask(SecureStorage::getLabelPrinter()), std::nullopt);

    // The order of the list must survive, and the label printer list, a separate record, must stay
    // empty.
    awaitTask(SecureStorage::savePrintersList({usb, kitchenPrinter()}));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedPrintersList()), (QList<SavedPrinter>{usb, kitchenPrinter()}));
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedLabelPrintersList()).isEmpty());
}

TEST_F(SecureStorageRecordsTest, PrinterRecordsReadTolerantlyWhereTheFormatAllows)
{
    struct Case
    {
        const char *stored;
        std::optional<PrinterConnectionType> type;
        std::optional<QString> vendorId;
    };
    // Type names are matched whatever their case, so "network" reads as NETWORK although saving
    // writes capitals. An unknown name such as "wifi" gives no type instead of an error, and a
    // numeric vendor 1155 is turned into the text "1155".
    const QList<Case> cases = {
        {R"({"connectionType":"network"})", PrinterConnectionType::NETWORK, std::nullopt},
        {R"({"connectionType":"ble"})", PrinterConnectionType::BLE, std::nullopt},
        {R"({"connectionType":"wifi"})", std::nullopt, std::nullopt},
        {R"({"connectionType":null,"vendorId":1155})", std::nullopt, QStringLiteral("1155")},
        {R"({"vendorId":"0x0483"})", std::nullopt, QStringLiteral("0x0483")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        putRaw(StorageKeys::fullPrinter, c.stored);
        const auto printer = awaitTask(SecureStorage::getPrinter());
        ASSERT_TRUE(printer.has_value());
        EXPECT_EQ(printer->connectionType, c.type);
        EXPECT_EQ(printer->vendorId, c.vendorId);
        // None of the stored cases has a name, and a missing field reads as unset without failing
        // the record.
        EXPECT_EQ(printer->name, std::nullopt);
    }
}

TEST_F(SecureStorageRecordsTest, BadPrinterContentFailsTheReadAndTouchesNothingElse)
{
    awaitTask(SecureStorage::saveStoreId(QStringLiteral("s1")));
    // Numbers are accepted for the vendor but not for the name: this record parses as an object,
    // then fails on the type of one field, which is reported as PrinterFormatError.
    putRaw(StorageKeys::fullPrinter, R"({"name":5})");
    try {
        awaitTask(SecureStorage::getPrinter());
        FAIL() << "a printer named by a number was read";
    } catch (const PrinterFormatError &error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(QStringLiteral("Invalid Printer JSON format: ")));
    }
    // Text that does not parse, and JSON that is not an object, fail before any field is looked at
    // and give StoredRecordError.
    for (const char *bad : {"{not json", "[]", R"("text")"}) {
        SCOPED_TRACE(bad);
        putRaw(StorageKeys::fullPrinter, bad);
        EXPECT_THROW(awaitTask(SecureStorage::getPrinter()), StoredRecordError);
    }
    // One bad entry fails the whole list; the good printer "A" is not returned alone. A stray
    // string gives StoredRecordError, while an object with a wrongly typed flag gives
    // PrinterFormatError.
    putRaw(StorageKeys::savedPrintersList, R"([{"name":"A"}, "B"])");
    EXPECT_THROW(awaitTask(SecureStorage::getSavedPrintersList()), StoredRecordError);
    putRaw(StorageKeys::savedPrintersList, R"([{"isConnected":"yes"}])");
    EXPECT_THROW(awaitTask(SecureStorage::getSavedPrintersList()), PrinterFormatError);

    // The failed reads must neither disturb other records nor delete the bad one.
    EXPECT_EQ(awaitTask(SecureStorage::getStoreId()), QStringLiteral("s1"));
    EXPECT_TRUE(raw(StorageKeys::fullPrinter).has_value()); // bad content is left for the owner to replace
}

TEST_F(SecureStorageRecordsTest, NetworkPrinterEntries)
{
    const QList<TextMap> entries = {
        {{QStringLiteral("name"), QStringLiteral("Bar")}, {QStringLiteral("ip"), QStringLiteral("10.0.0.9")}}};
    awaitTask(SecureStorage::saveNetworkPrinters(entries));
    EXPECT_EQ(awaitTask(SecureStorage::getSavedNetworkPrinters()), entries);
    EXPECT_TRUE(awaitTask(SecureStorage::getSavedLabelNetworkPrinters()).isEmpty());

    // Entries that are not objects become empty maps instead of being dropped, so three stored
    // entries give three results and positions still match the stored list.
    putRaw(StorageKeys::labelNetworkPrinters, R"([{"name":"L","ip":"10.0.0.8"}, "stray", 3])");
    const auto read = awaitTask(SecureStorage::getSavedLabelNetworkPrinters());
    ASSERT_EQ(read.size(), 3);
    EXPECT_EQ(read[0].value(QStringLiteral("ip")), QStringLiteral("10.0.0.8"));
    EXPECT_TRUE(read[1].isEmpty());
    EXPECT_TRUE(read[2].isEmpty());

    // Inside an object the rule is stricter: the values are text, and the number 9100 for the port
    // fails the whole read.
    putRaw(StorageKeys::labelNetworkPrinters, R"([{"name":"L","port":9100}])");
    EXPECT_THROW(awaitTask(SecureStorage::getSavedLabelNetworkPrinters()), StoredRecordError);
}

TEST_F(SecureStorageRecordsTest, PaperWidthIsAnIntegerOrNothing)
{
    EXPECT_EQ(awaitTask(SecureStorage::getPaperWidth()), std::nullopt);
    // The whole text has to be an integer: "80.5" is not cut down to 80 but reads as nothing, the
    // same as a missing key.
    const QList<std::pair<const char *, std::optional<int>>> cases = {
        {"80", 80}, {"58", 58}, {"eighty", std::nullopt}, {"80.5", std::nullopt}, {"", std::nullopt}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        putRaw(StorageKeys::paperWidth, stored);
        EXPECT_EQ(awaitTask(SecureStorage::getPaperWidth()), expected);
    }
}

TEST_F(SecureStorageRecordsTest, ClearingScreenPreviewsLeavesEverythingElse)
{
    awaitTask(SecureStorage::saveScreenPreview(QStringLiteral("screen-1"), QStringLiteral("Bill 1")));
    // Without an address the key is the bare prefix screen_preview_, and clearing all previews has
    // to remove that one as well.
    awaitTask(SecureStorage::saveScreenPreview(QString(), QStringLiteral("no address")));
    awaitTask(SecureStorage::saveStoreId(QStringLiteral("s1")));
    // Lives under TableOrderStorage's own key, to show that clearing the previews does not reach
    // beyond them.
    awaitTask(TableOrderStorage::setOrderNumber(QStringLiteral("t1"), QStringLiteral("12")));
    EXPECT_EQ(raw(QStringLiteral("screen_preview_")), QStringLiteral("no address"));
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(QStringLiteral("screen-1"))), QStringLiteral("Bill 1"));

    awaitTask(SecureStorage::clearAllScreenPreviews());
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(QStringLiteral("screen-1"))), std::nullopt);
    EXPECT_EQ(awaitTask(SecureStorage::getScreenPreview(QString())), std::nullopt);
    EXPECT_EQ(awaitTask(SecureStorage::getStoreId()), QStringLiteral("s1"));
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("t1"))), QStringLiteral("12"));
}

TEST_F(SecureStorageRecordsTest, ScaleDeviceRecord)
{
    SecureStorage storage;
    // No record is a normal state and gives no device, not an error.
    EXPECT_EQ(awaitTask(storage.getDevice()).has_value(), false);

    // The port is a JSON number, so the comparison below also shows that params are not flattened
    // to text.
    const json params{{"host", "192.168.1.50"}, {"port", 4001}};
    awaitTask(
        storage.saveDevice(QStringLiteral("tcp-1"), QStringLiteral("TCP Device tcp-1"), QStringLiteral("tcp"), params));
    auto device = awaitTask(storage.getDevice());
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->type, QStringLiteral("tcp"));
    EXPECT_EQ(device->params, params);

    // Saving without params keeps the earlier ones.
    awaitTask(storage.saveDevice(QStringLiteral("tcp-2"), QStringLiteral("TCP Device tcp-2"), QStringLiteral("tcp")));
    EXPECT_EQ(awaitTask(storage.getDevice())->params, params);

    // Params that parse but are not an object are dropped, and the device itself is still
    // returned.
    putRaw(StorageKeys::scaleDeviceParams, "[1,2]");
    device = awaitTask(storage.getDevice());
    ASSERT_TRUE(device.has_value());
    EXPECT_EQ(device->params, std::nullopt);

    // Params that do not parse fail the read, in contrast to the array above.
    putRaw(StorageKeys::scaleDeviceParams, "{broken");
    EXPECT_THROW(awaitTask(storage.getDevice()), StoredRecordError);

    // The broken params are still stored at this point. That the read gives no device and does not
    // throw shows that a missing type settles the answer first.
    awaitTask(fileStore->remove(QString::fromLatin1(StorageKeys::scaleDeviceType)));
    EXPECT_EQ(awaitTask(storage.getDevice()).has_value(), false);
}

TEST_F(SecureStorageRecordsTest, HeldOrdersPerModeWithTheOlderStandardKey)
{
    const json older{{"id", "old"}, {"mode", "standard"}};
    const json current{{"id", "new"}, {"store_id", "s1"}, {"data", nullptr}, {"mode", "standard"}};
    const json table{{"id", "t"}, {"mode", "restaurant"}};

    // The mode is trimmed and lower-cased before it becomes part of the key, and an empty mode
    // counts as standard, so differently written modes meet in one record.
    EXPECT_EQ(SecureStorage::heldOrderKeyForMode(QStringLiteral(" Standard ")), QStringLiteral("held_order_standard"));
    EXPECT_EQ(SecureStorage::heldOrderKeyForMode(QString()), QStringLiteral("held_order_standard"));
    EXPECT_EQ(
        SecureStorage::heldOrderKeyForMode(QStringLiteral("RESTAURANT")), QStringLiteral("held_order_restaurant"));

    // Only the older key holds an order here. Standard mode, in any accepted spelling, falls back
    // to it; restaurant mode must not, or it would show an order of the other mode.
    putRaw(StorageKeys::heldOrder, older.dump().c_str());
    EXPECT_EQ(awaitTask(SecureStorage::getHeldOrder(QStringLiteral(" Standard "))), older);
    EXPECT_EQ(awaitTask(SecureStorage::getHeldOrder(QString())), older);
    EXPECT_EQ(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("restaurant"))), std::nullopt);

    awaitTask(SecureStorage::saveHeldOrder(table, QStringLiteral("restaurant")));
    awaitTask(SecureStorage::clearHeldOrder(QStringLiteral("restaurant")));
    EXPECT_TRUE(raw(StorageKeys::heldOrder).has_value()); // restaurant leaves the older key alone

    // Saving a standard order also removes the older key. If it stayed, the fallback could bring
    // the replaced order back once the new one was cleared.
    awaitTask(SecureStorage::saveHeldOrder(current, QStringLiteral("standard")));
    EXPECT_FALSE(raw(StorageKeys::heldOrder).has_value());
    const auto read = awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard")));
    ASSERT_TRUE(read.has_value());
    // The dump also shows that the "data" key with its null is written back and not left out.
    EXPECT_EQ(read->dump(), current.dump()); // key order kept

    // Now both keys hold something. Clearing standard has to drop both, since a leftover older
    // record would be returned by the next read.
    putRaw(StorageKeys::heldOrder, "{}");
    awaitTask(SecureStorage::clearHeldOrder(QStringLiteral("standard")));
    EXPECT_FALSE(raw(StorageKeys::heldOrder).has_value());
    EXPECT_EQ(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("standard"))), std::nullopt);

    // A damaged held order throws, so the caller can tell it from there being no held order.
    for (const char *bad : {"not json", "[1]"}) {
        SCOPED_TRACE(bad);
        putRaw("held_order_restaurant", bad);
        EXPECT_THROW(awaitTask(SecureStorage::getHeldOrder(QStringLiteral("restaurant"))), StoredRecordError);
    }
}

TEST_F(SecureStorageRecordsTest, TableOrderNumberKeys)
{
    // The id is percent-encoded as UTF-8 bytes, so a space gives %20, a slash %2F, and é its two
    // bytes %C3%A9. The marks in the "x-_.!~*'()" case stay as they are. A change here would
    // orphan numbers already stored under the old keys.
    const QList<std::pair<QString, QString>> cases = {
        {QString(), QStringLiteral("table_order_number_default")},
        {QStringLiteral("default"), QStringLiteral("table_order_number_default")},
        {QStringLiteral("Table 4"), QStringLiteral("table_order_number_Table%204")},
        {QStringLiteral("a/b?c"), QStringLiteral("table_order_number_a%2Fb%3Fc")},
        {QStringLiteral("x-_.!~*'()"), QStringLiteral("table_order_number_x-_.!~*'()")},
        {QStringLiteral("é"), QStringLiteral("table_order_number_%C3%A9")},
    };
    for (const auto &[tableId, expected] : cases)
        EXPECT_EQ(TableOrderStorage::keyFor(tableId), expected) << qPrintable(tableId);

    // An empty id and "default" share one key, so a number set through one is read and cleared
    // through the other.
    awaitTask(TableOrderStorage::setOrderNumber(QString(), QStringLiteral("5")));
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("default"))), QStringLiteral("5"));
    awaitTask(TableOrderStorage::clearOrderNumber(QStringLiteral("default")));
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QString())), std::nullopt);

    // clearAll does reach the table order numbers, unlike the clearing of screen previews.
    awaitTask(TableOrderStorage::setOrderNumber(QStringLiteral("t9"), QStringLiteral("3")));
    awaitTask(SecureStorage::clearAll());
    EXPECT_EQ(awaitTask(TableOrderStorage::getOrderNumber(QStringLiteral("t9"))), std::nullopt);
}

TEST_F(SecureStorageRecordsTest, CloseCashDeclarationFallsBackToNone)
{
    // Mixes a fraction with whole numbers: 1500.5 must come back with its fraction, and 200 and 3
    // must not turn into 200.0 and 3.0.
    const json declaration{{"declared_by_method", {{"cash", 1500.5}, {"card", 200}}}, {"denoms", {{"500", 3}}}};
    // An empty store id is filed under "default", as the raw key and the read by that name show.
    awaitTask(SecureStorage::saveClosecashDeclaration(QString(), declaration));
    EXPECT_TRUE(raw(QStringLiteral("closecash_decl_default")).has_value());
    const auto read = awaitTask(SecureStorage::getClosecashDeclaration(QStringLiteral("default")));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->dump(), declaration.dump()); // integers stay integers

    // Damaged declarations read as nothing, where a damaged held order throws. This includes 7,
    // which is valid JSON but not an object.
    for (const char *bad : {"[1,2]", "not json", "7"}) {
        SCOPED_TRACE(bad);
        putRaw("closecash_decl_s1", bad);
        EXPECT_EQ(awaitTask(SecureStorage::getClosecashDeclaration(QStringLiteral("s1"))), std::nullopt);
    }
    awaitTask(SecureStorage::clearClosecashDeclaration(QString()));
    EXPECT_EQ(awaitTask(SecureStorage::getClosecashDeclaration(QString())), std::nullopt);
}

TEST_F(SecureStorageRecordsTest, RestaurantSwitchesAndOrderNumber)
{
    // A switch that was never saved reads as off.
    EXPECT_FALSE(awaitTask(SecureStorage::getIsKOTEnable()));
    awaitTask(SecureStorage::setIsKOTEnable(true));
    awaitTask(SecureStorage::setIsGuestBillEnable(true));
    awaitTask(SecureStorage::setIsTableTransferEnable(false));
    EXPECT_TRUE(awaitTask(SecureStorage::getIsKOTEnable()));
    EXPECT_TRUE(awaitTask(SecureStorage::getIsGuestBillEnable()));
    EXPECT_FALSE(awaitTask(SecureStorage::getIsTableTransferEnable()));
    // Switching off writes the text "false" and does not remove the key, so the stored state
    // differs from one never set although both read as false.
    EXPECT_EQ(raw(StorageKeys::isTableTransferEnable), QStringLiteral("false"));

    awaitTask(SecureStorage::setLastOrderNumber(QStringLiteral("A-17")));
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), QStringLiteral("A-17"));
    awaitTask(SecureStorage::clearOrderNumber());
    EXPECT_EQ(awaitTask(SecureStorage::getLastOrderNumber()), std::nullopt);
}

} // namespace
