/*
 * Reads held-order rows from JSON into nested records and writes them back. A row holds a Data,
 * which holds the Items, and each of these may hold a HeldMetadata; every level reads its own keys
 * and hands inner objects down. Local helpers check the shapes that need it and throw
 * ModelFormatError, which ends the read of the row. One value crosses levels: "kot_sent_at" lies
 * inside "data" in the JSON but belongs to HeldOrdersModel here, so Data on its own does not carry
 * it.
 */
#include "sales/models/held_orders_model.h"

namespace orvek {

using namespace jsonfield;

namespace {

// Keeps "nothing there" apart from "wrong shape": the first returns an empty optional, while a
// list or text under the key throws with the key's name.
std::optional<Json> objectAt(const Json &json, const char *key)
{
    auto found = any(json, key);
    if (found && !found->is_object())
        throw ModelFormatError(std::string("\"") + key + "\" must be an object");
    return found;
}

// A missing list stays unset, while [] gives a list that is set and empty. heldLinePrinterNumbers
// depends on that difference.
std::optional<QList<qint64>> optionalIntegerList(const Json &json, const char *key)
{
    const auto found = any(json, key);
    if (!found)
        return std::nullopt;
    if (!found->is_array())
        throw ModelFormatError(std::string("\"") + key + "\" must be a list of integers");
    QList<qint64> numbers;
    for (const auto &entry : *found) {
        // The check is on the JSON type, not the value: 2.0 is parsed as a floating-point number,
        // so [1, 2.0] is refused as a whole.
        if (!entry.is_number_integer())
            throw ModelFormatError(std::string("\"") + key + "\" must be a list of integers");
        numbers.append(entry.get<qint64>());
    }
    return numbers;
}

// Mirrors optionalIntegerList: unset is written as null and an empty list as [], so the two states
// do not merge on the way out.
Json integerListJson(const std::optional<QList<qint64>> &numbers)
{
    if (!numbers)
        return nullptr;
    Json list = Json::array();
    // qint64 and std::int64_t can be different C++ types of the same size, so the cast settles
    // which integer type is handed to the JSON library.
    for (const auto n : *numbers)
        list.push_back(static_cast<std::int64_t>(n));
    return list;
}

} // namespace

HeldMetadata HeldMetadata::fromJson(const Json &json)
{
    HeldMetadata m;
    m.unit = text(json, "unit");
    m.price = money(json, "price");
    m.taxId = text(json, "tax_id");
    m.isScaled = boolean(json, "is_scaled");
    m.portionId = text(json, "portion_id");
    m.priceListId = text(json, "price_list_id");
    m.lineId = text(json, "line_id");
    return m;
}

Json HeldMetadata::toJson() const
{
    // The JSON library makes an object from a braced list only when each entry is a pair that
    // starts with a text. An entry of another shape would turn the result into an array.
    return Json{{"unit", value(unit)},           {"price", value(price)},
                {"tax_id", value(taxId)},        {"is_scaled", value(isScaled)},
                {"portion_id", value(portionId)}, {"price_list_id", value(priceListId)},
                {"line_id", value(lineId)}};
}

Item Item::fromJson(const Json &json)
{
    Item m;
    m.tax = money(json, "tax");
    m.cost = money(json, "cost");
    m.discount = money(json, "discount");
    if (const auto metadata = objectAt(json, "metadata"))
        m.metadata = HeldMetadata::fromJson(*metadata);
    if (const auto quantity = any(json, "quantity"))
        m.quantity = Quantity::fromJson(*quantity);
    m.productId = text(json, "product_id");
    m.unitPrice = money(json, "unit_price");
    m.productName = text(json, "product_name");
    m.kotSendStatus = text(json, "kot_send_status");
    m.portionTypeId = text(json, "portion_type_id");
    m.priceListId = text(json, "price_list_id");
    m.lineId = text(json, "line_id");
    m.printerNo = optionalIntegerList(json, "printer_no");
    m.sendToKitchen = boolean(json, "send_to_kitchen");
    m.note = text(json, "note");
    return m;
}

// All fifteen keys are written, set or not, so an older row read with fewer keys comes back with
// more. Keys that Item::fromJson does not read are not carried over.
Json Item::toJson() const
{
    return Json{{"tax", value(tax)},
                {"cost", value(cost)},
                {"discount", value(discount)},
                {"metadata", metadata ? metadata->toJson() : Json(nullptr)},
                {"quantity", quantity ? quantity->toJson() : Json(nullptr)},
                {"product_id", value(productId)},
                {"unit_price", value(unitPrice)},
                {"product_name", value(productName)},
                {"kot_send_status", value(kotSendStatus)},
                {"portion_type_id", value(portionTypeId)},
                {"price_list_id", value(priceListId)},
                {"line_id", value(lineId)},
                {"printer_no", integerListJson(printerNo)},
                {"send_to_kitchen", value(sendToKitchen)},
                {"note", value(note)}};
}

// Data keeps only the keys named here. A new key must be added to both fromJson and toJson, or
// reading an order and writing it again drops it.
Data Data::fromJson(const Json &json)
{
    Data m;
    // Missing items and an empty list both end as an empty list, and toJson writes [] for either.
    if (const auto items = any(json, "items")) {
        if (!items->is_array())
            throw ModelFormatError("\"items\" must be a list of objects");
        // A bad line is not skipped: its exception leaves the whole order unread, so an order
        // cannot come back with some of its lines missing.
        for (const auto &item : *items)
            m.items.append(Item::fromJson(requireObject(item, "\"items\" element")));
    }
    m.note = text(json, "note");
    m.subtotal = money(json, "subtotal");
    m.totalTax = money(json, "total_tax");
    m.createdAt = dateTime(json, "created_at");
    m.grandTotal = money(json, "grand_total");
    m.orderNumber = text(json, "order_number");
    m.customerId = text(json, "customer_id");
    m.tableId = text(json, "table_id");
    m.tableName = text(json, "table_name");
    m.floorName = text(json, "floor_name");
    if (const auto discount = objectAt(json, "bill_discount"))
        m.billDiscount = BillDiscount::fromJson(*discount);
    return m;
}

Json Data::toJson() const
{
    Json list = Json::array();
    for (const auto &item : items)
        list.push_back(item.toJson());
    return Json{{"items", list},
                {"note", value(note)},
                {"subtotal", value(subtotal)},
                {"total_tax", value(totalTax)},
                {"created_at", value(createdAt)},
                {"grand_total", value(grandTotal)},
                {"order_number", value(orderNumber)},
                {"customer_id", value(customerId)},
                {"table_id", value(tableId)},
                {"table_name", value(tableName)},
                {"floor_name", value(floorName)},
                {"bill_discount", value(billDiscount)}};
}

HeldOrdersModel HeldOrdersModel::fromJson(const Json &json)
{
    HeldOrdersModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    if (const auto data = objectAt(json, "data")) {
        m.data = Data::fromJson(*data);
        // Taken from the raw object because Data has no field for it. It is read only when there
        // is a "data" object.
        m.kotSentAt = text(*data, "kot_sent_at");
    }
    m.status = text(json, "status");
    m.createdAt = dateTime(json, "created_at");
    m.userId = text(json, "user_id");
    m.mode = text(json, "mode");
    return m;
}

Json HeldOrdersModel::toJson() const
{
    Json dataJson = data ? data->toJson() : Json(nullptr);
    // The test on data matters: assigning a key to a null Json turns it into an object, so a row
    // without data would be written with one that holds nothing but this time.
    if (data && kotSentAt)
        dataJson["kot_sent_at"] = kotSentAt->toStdString();
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"data", std::move(dataJson)},
                {"status", value(status)},
                {"created_at", value(createdAt)},
                {"user_id", value(userId)},
                {"mode", value(mode)}};
}

QList<HeldOrdersModel> heldOrdersModelFromJson(const std::string &text)
{
    return parseModelList<HeldOrdersModel>(text);
}

} // namespace orvek
