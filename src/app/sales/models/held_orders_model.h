#pragma once

#include "core/utils/json_fields.h"
#include "catalogue/models/product_model.h"
#include "sales/models/bill_discount.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

// Unit, price and ids of one held line.
struct HeldMetadata
{
    std::optional<QString> unit;
    std::optional<Money> price;
    std::optional<QString> taxId;
    std::optional<bool> isScaled;
    std::optional<QString> portionId;
    std::optional<QString> priceListId;
    std::optional<QString> lineId; // older rows only; the line's own "line_id" wins

    static HeldMetadata fromJson(const Json &json);
    Json toJson() const;
};

// One line of a held order.
struct Item
{
    std::optional<Money> tax;
    std::optional<Money> cost;
    std::optional<Money> discount;
    std::optional<HeldMetadata> metadata;
    std::optional<Quantity> quantity;
    std::optional<QString> productId;
    std::optional<Money> unitPrice;
    std::optional<QString> productName;
    std::optional<QString> kotSendStatus;
    std::optional<QString> portionTypeId;
    std::optional<QString> priceListId;
    std::optional<QString> lineId;
    std::optional<QList<qint64>> printerNo;
    std::optional<bool> sendToKitchen; // unset stays unset: written as null
    std::optional<QString> note;

    static Item fromJson(const Json &json);
    Json toJson() const;
};

// The order kept in a held order's "data".
struct Data
{
    QList<Item> items;
    std::optional<QString> note;
    std::optional<Money> subtotal;
    std::optional<Money> totalTax;
    std::optional<QDateTime> createdAt;
    std::optional<Money> grandTotal;
    std::optional<QString> orderNumber;
    std::optional<QString> customerId;
    std::optional<QString> tableId;
    std::optional<QString> tableName;
    std::optional<QString> floorName;
    // Rows written before the discount was kept have none: they load without one.
    std::optional<BillDiscount> billDiscount;

    static Data fromJson(const Json &json);
    Json toJson() const;
};

// One held order: a row of "held_bills", or the device's copy of one.
struct HeldOrdersModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<Data> data;
    std::optional<QString> status;
    std::optional<QDateTime> createdAt;
    std::optional<QString> userId;
    std::optional<QString> mode;
    // When a kitchen ticket of the order last went out ("kot_sent_at" of its data),
    // kept beside the order so that saving it again does not lose it.
    std::optional<QString> kotSentAt;

    static HeldOrdersModel fromJson(const Json &json);
    Json toJson() const;
};

QList<HeldOrdersModel> heldOrdersModelFromJson(const std::string &text);

} // namespace orvek
