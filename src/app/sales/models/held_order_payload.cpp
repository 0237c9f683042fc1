/*
 * Turns the open order into the JSON stored for a held order, and turns a stored line back into a
 * cart line. buildHeldOrderPayload writes the lines first, through heldLineJson or a
 * HeldLineJsonCache, and then adds the totals and order fields. The cache depends on call order:
 * lineJson for the lines of one payload, then keepOnlyUsed, which makes those lines the ones
 * compared next time. Both directions consult the catalogue, for missing printer numbers when
 * writing and for the product code when reading.
 */
#include "sales/models/held_order_payload.h"

#include "money/money_json.h"

#include <QUuid>

namespace orvek {

namespace {

// Searches from the front and returns the first match. The pointer goes into the caller's list, so
// it holds only while that list is alive and unchanged.
const ProductModel *catalogueProduct(const QList<ProductModel> &catalogue, const std::optional<QString> &id)
{
    for (const auto &product : catalogue)
        if (product.id == id)
            return &product;
    return nullptr;
}

QList<qint64> heldLinePrinterNumbers(const ProductModel &line, const QList<ProductModel> &catalogue)
{
    // Only an unset list falls back to the catalogue. A list that is set but empty is an answer of
    // its own: the result is [] even if the product has [2].
    auto numbers = line.printerNumbers;
    if (!numbers)
        if (const auto *product = catalogueProduct(catalogue, line.id))
            numbers = product->printerNumbers;
    return numbers.value_or(QList<qint64>{});
}

Json printerNumbersJson(const ProductModel &line, const QList<ProductModel> &catalogue)
{
    Json list = Json::array();
    for (const auto n : heldLinePrinterNumbers(line, catalogue))
        list.push_back(static_cast<std::int64_t>(n));
    return list;
}

// Writes an unset id as an empty text, so the keys filled through it hold a text and not null.
std::string textOr(const std::optional<QString> &text)
{
    return text.value_or(QString()).toStdString();
}

} // namespace

QString localTimeText(const QDateTime &time)
{
    // The till's wall clock with its offset: a timestamp column takes text without
    // one for UTC, which moved every held order by the till's offset.
    const QDateTime local = time.toLocalTime();
    // Qt prints no offset for a plain local time. Converting to a fixed offset keeps the same
    // instant and clock reading but adds it: 14:30 at two hours ahead of UTC ends in
    // "14:30:00.000+02:00".
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

Json heldLineJson(const ProductModel &line, const HeldPayloadSource &source)
{
    const bool weighed = line.isWeighed();
    const Json price = moneyJson(line.priceValue());
    // A weighed line stores its weight as the quantity: 0.35 kg becomes quantity 0.35 with unit
    // "kg". lineFromHeldItem relies on that unit to put the number back into the weight, so the
    // two must change together.
    Json object{{"product_id", jsonfield::value(line.id)},
                {"quantity", weighed ? Json(line.weightValue()) : line.currentQuantity().toJson()},
                {"unit_price", price},
                {"tax", moneyJson(line.taxValue())},
                {"discount", 0.0},
                {"product_name", jsonfield::value(line.name)},
                {"cost", price},
                {"note", line.metadata ? jsonfield::value(line.metadata->note) : Json(nullptr)},
                {"printer_no", printerNumbersJson(line, source.catalogue)},
                {"metadata",
                 {{"unit", weighed ? "kg" : "qty"},
                  {"price", price},
                  {"tax_id", textOr(line.taxId)},
                  {"is_scaled", weighed},
                  {"portion_id", textOr(line.portionId)},
                  {"price_list_id", textOr(line.priceListId)}}}};
    // Without a status function the key is left out altogether, not written as null.
    if (source.kotStatus)
        object["kot_send_status"] = source.kotStatus(line).toStdString();
    object["portion_type_id"] = textOr(line.portionId);
    object["price_list_id"] = textOr(line.priceListId);
    // The new id goes into the JSON only. The line is const and stays without one, so the next
    // call makes a different id.
    object["line_id"] = line.lineId ? line.lineId->toStdString()
                                    : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    object["send_to_kitchen"] = jsonfield::value(line.sendToKitchen);
    return object;
}

Json HeldLineJsonCache::lineJson(const ProductModel &line, const HeldPayloadSource &source)
{
    if (!line.lineId)
        return heldLineJson(line, source);
    // The status and printer numbers can come from outside the line, so they may change while the
    // line still compares equal. They are worked out before the lookup to catch that.
    std::optional<QString> kotStatus;
    if (source.kotStatus)
        kotStatus = source.kotStatus(line);
    QList<qint64> printerNumbers = heldLinePrinterNumbers(line, source.catalogue);
    const auto found = kept_.find(*line.lineId);
    if (found != kept_.end() && found->kotStatus == kotStatus && found->printerNumbers == printerNumbers
        && found->line == line) {
        // Moved, not copied: the kept line and its JSON change hands as they are.
        const auto reused = used_.emplace(*line.lineId, std::move(*found));
        // The entry was moved from and must not stay where a later lookup could find it. Adding to
        // used_ does not disturb this iterator, which belongs to kept_.
        kept_.erase(found);
        return reused->json;
    }
    // If two lines share an id, the later one replaces the earlier in used_. Each call returns its
    // own copy of the JSON, so the payload still gets both.
    const auto written =
        used_.emplace(*line.lineId, Kept{line, kotStatus, std::move(printerNumbers), heldLineJson(line, source)});
    return written->json;
}

// Entries left in kept_ belong to lines that changed or left the order, and are dropped here. A
// second call with no lineJson in between empties the cache.
void HeldLineJsonCache::keepOnlyUsed()
{
    kept_ = std::move(used_);
    used_.clear();
}

Json buildHeldOrderPayload(const HeldPayloadSource &source, HeldLineJsonCache *cache)
{
    Json items = Json::array();
    items.get_ref<Json::array_t &>().reserve(static_cast<std::size_t>(source.lines.size()));
    for (const auto &line : source.lines)
        items.push_back(cache ? cache->lineJson(line, source) : heldLineJson(line, source));
    // Must follow the whole loop: called earlier, it would drop kept lines whose turn had not
    // come, and they would be written anew.
    if (cache)
        cache->keepOnlyUsed();
    // Key by key, in the payload's order: a braced list would copy every item once more.
    Json payload = Json::object();
    payload["order_number"] = source.orderNumber.toStdString();
    payload["grand_total"] = moneyJson(source.grandTotal);
    payload["total_tax"] = moneyJson(source.totalTax);
    payload["subtotal"] = moneyJson(source.subtotal);
    // The totals above are the order's own; a restore totals the lines again, so
    // the discount rides along, or the restored order would charge more.
    if (source.discount.isGiven())
        payload["bill_discount"] = source.discount.toJson();
    payload["items"] = std::move(items);
    if (!source.customerId.isEmpty())
        payload["customer_id"] = source.customerId.toStdString();
    // Table keys need both the flag and a text, so a table name left in the source of a
    // non-restaurant order is not written.
    if (source.restaurant) {
        if (!source.tableId.isEmpty())
            payload["table_id"] = source.tableId.toStdString();
        if (!source.tableName.isEmpty())
            payload["table_name"] = source.tableName.toStdString();
        if (!source.floorName.isEmpty())
            payload["floor_name"] = source.floorName.toStdString();
    }
    payload["note"] = source.kotNote.toStdString();
    payload["user_id"] = jsonfield::value(source.userId);
    payload["user_name"] = source.userName.toStdString();
    payload["terminal_name"] = source.terminalName.toStdString();
    // The time is set when the source is created, unless the caller assigns another, and not when
    // this line runs.
    payload["created_at"] = localTimeText(source.now).toStdString();
    if (source.kotSentAt)
        payload["kot_sent_at"] = source.kotSentAt->toStdString();
    return payload;
}

ProductModel lineFromHeldItem(const Item &item, const QList<ProductModel> &catalogue)
{
    // Only the exact text "kg" makes a weighed line. Missing metadata or another unit gives a
    // counted one; isScaled is not consulted.
    const bool weighed = item.metadata && item.metadata->unit == QLatin1String("kg");
    const ProductUnit unit = weighed ? ProductUnit::kg : ProductUnit::qty;
    ProductModel line;
    line.unit = unit;
    line.metadata = Metadata{unit, item.note};
    // A missing quantity becomes 0.0 for a weighed line but one piece for a counted line. For a
    // weighed line the number goes into both fields: a stored 0.35 gives quantity 0.35 and weight
    // 0.35.
    line.quantity = item.quantity.value_or(weighed ? Quantity::real(0.0) : Quantity::whole(1));
    line.weight = weighed ? line.quantity->toDouble() : 0.0;
    line.id = item.productId;
    line.name = item.productName;
    line.price = item.unitPrice.value_or(Money());
    line.tax = item.tax.value_or(Money());
    line.taxId = item.metadata ? item.metadata->taxId : std::nullopt;
    // The payload does not store the code, so it is looked up again. If the product has left the
    // catalogue, the line keeps its default code.
    if (const auto *product = catalogueProduct(catalogue, item.productId))
        line.code = product->code;
    line.kotSendStatus = item.kotSendStatus;
    // Takes a pointer to a member and yields that field, or nothing when the item has no metadata.
    // It serves the three ids below, where the item's own value goes first.
    const auto fromMetadata = [&](auto field) { return item.metadata ? (*item.metadata).*field : std::nullopt; };
    line.portionId = item.portionTypeId ? item.portionTypeId : fromMetadata(&HeldMetadata::portionId);
    line.priceListId = item.priceListId ? item.priceListId : fromMetadata(&HeldMetadata::priceListId);
    line.lineId = item.lineId ? item.lineId : fromMetadata(&HeldMetadata::lineId);
    // heldLineJson writes a list even when it is empty, so a line restored from it keeps the
    // numbers of that save. Only an unset list lets the next save ask the catalogue.
    line.printerNumbers = item.printerNo;
    line.sendToKitchen = item.sendToKitchen; // unset stays unset
    return line;
}

} // namespace orvek
