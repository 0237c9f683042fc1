/*
 * Turns product rows into records and back between JSON and ProductModel, with the unit and
 * quantity rules both directions rely on. A single row is read from a parsed tree by fromJson,
 * while a whole list goes to readProductList, which fills records during its scan. Both paths
 * share productUnitFromName, hasPortionsFromPrices, printerNumbersFromEntries and
 * Metadata::fromJson, so a change to one of these reaches both. Values of the wrong shape are
 * refused with ModelFormatError rather than replaced by a default.
 */
#include "catalogue/models/product_model.h"

#include "catalogue/models/product_list_reader.h"
#include "core/image/picture_address.h"

namespace orvek {

QString ProductModel::imageAddress() const
{
    return pictureAddress(imageUrlText());
}

QString productUnitName(ProductUnit unit)
{
    return unit == ProductUnit::kg ? QStringLiteral("kg") : QStringLiteral("qty");
}

// The match is exact, so "KG" or an empty name throws. Falling back to qty here would let a
// weighed product pass as one counted by the piece.
ProductUnit productUnitFromName(const std::string &name)
{
    if (name == "qty")
        return ProductUnit::qty;
    if (name == "kg")
        return ProductUnit::kg;
    throw ModelFormatError("unknown unit \"" + name + "\"");
}

namespace {

// Nothing comes back when the key yields no text, and the caller picks the default; a name that is
// there but unknown still throws.
std::optional<ProductUnit> optUnit(const Json &json, const char *key)
{
    const auto name = jsonfield::text(json, key);
    if (!name)
        return std::nullopt;
    return productUnitFromName(name->toStdString());
}

Json sharedTextJson(const SharedText &text)
{
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json unitJson(const std::optional<ProductUnit> &unit)
{
    return unit ? Json(productUnitName(*unit).toStdString()) : Json(nullptr);
}

bool hasPortionsFrom(const Json &json)
{
    const auto prices = jsonfield::any(json, "product_prices");
    return prices ? hasPortionsFromPrices(*prices) : false;
}

// No list and an empty list stay distinct: the first gives nullopt, the second an empty QList, and
// toJson writes them as null and [].
std::optional<QList<qint64>> printerNumbersFrom(const Json &json)
{
    const auto entries = jsonfield::any(json, "product_printer_numbers");
    if (!entries)
        return std::nullopt;
    return printerNumbersFromEntries(*entries);
}

} // namespace

bool hasPortionsFromPrices(const Json &prices)
{
    if (!prices.is_array())
        throw ModelFormatError("\"product_prices\" must be a list");
    if (prices.empty())
        return false;
    // Only the first element is consulted, so [{"count": 2}, {"count": 0}] gives true and
    // [{"count": 0}, {"count": 2}] gives false.
    const auto &first = jsonfield::requireObject(prices.front(), "\"product_prices\" element");
    const auto count = jsonfield::integer(first, "count");
    if (!count)
        throw ModelFormatError("\"product_prices\" must carry an integer \"count\"");
    return *count >= 1;
}

// Entry order and duplicates are kept. One entry without a usable number refuses the whole list,
// so no printer is dropped silently.
QList<qint64> printerNumbersFromEntries(const Json &entries)
{
    if (!entries.is_array())
        throw ModelFormatError("\"product_printer_numbers\" must be a list");
    QList<qint64> numbers;
    for (const auto &entry : entries) {
        const auto number = jsonfield::integer(jsonfield::requireObject(entry, "printer entry"), "printer_no");
        if (!number)
            throw ModelFormatError("a printer entry lacks an integer \"printer_no\"");
        numbers.append(*number);
    }
    return numbers;
}

Quantity Quantity::fromJson(const Json &number)
{
    // Integers must be tested first, because is_number also holds for them and would turn 3 into a
    // real. As written, 3 stays whole and 3.0 becomes real.
    if (number.is_number_integer())
        return whole(number.get<qint64>());
    if (number.is_number())
        return real(number.get<double>());
    throw ModelFormatError(std::string("\"quantity\" must be a number, not ") + number.type_name());
}

Json Quantity::toJson() const
{
    return isWhole() ? Json(static_cast<std::int64_t>(std::get<qint64>(value_))) : Json(std::get<double>(value_));
}

// Two whole quantities add as integers, so the sum stays whole; one real operand makes the result
// real: 2 + 0.5 gives 2.5, and whole 1 + real 1.0 gives real 2.0.
Quantity Quantity::operator+(const Quantity &other) const
{
    if (isWhole() && other.isWhole())
        return whole(std::get<qint64>(value_) + std::get<qint64>(other.value_));
    return real(toDouble() + other.toDouble());
}

Metadata Metadata::fromJson(const Json &json)
{
    Metadata m;
    m.unit = optUnit(json, "unit").value_or(ProductUnit::qty);
    m.note = jsonfield::text(json, "note");
    return m;
}

Json Metadata::toJson() const
{
    return Json{{"unit", productUnitName(unit).toStdString()}, {"note", jsonfield::value(note)}};
}

// The fallback serves records built without a quantity; fromJson always sets one, so a row it has
// read keeps its own value here.
Quantity ProductModel::currentQuantity() const
{
    if (quantity)
        return *quantity;
    return unit == ProductUnit::qty ? Quantity::whole(1) : Quantity::real(0.0);
}

ProductModel ProductModel::copyWith(const ProductChanges &c) const
{
    ProductModel copy = *this;
    // The fallback is fixed before a new unit is applied. A qty record without a quantity that is
    // changed to kg therefore keeps whole 1, not 0.0, unless the changes carry a quantity, which
    // replaces it below.
    copy.quantity = currentQuantity();
    if (c.kotSendStatus) copy.kotSendStatus = c.kotSendStatus;
    if (c.lineId) copy.lineId = c.lineId;
    if (c.metadata) copy.metadata = c.metadata;
    if (c.name) copy.name = c.name;
    if (c.portionId) copy.portionId = c.portionId;
    if (c.portionName) copy.portionName = c.portionName;
    if (c.price) copy.price = c.price;
    if (c.priceListId) copy.priceListId = c.priceListId;
    if (c.quantity) copy.quantity = c.quantity;
    if (c.storeId) copy.storeId = c.storeId;
    if (c.tax) copy.tax = c.tax;
    if (c.unit) copy.unit = c.unit;
    if (c.weight) copy.weight = c.weight;
    return copy;
}

// The order of reads decides which refusal a row with several faults raises. ProductRow::record in
// the list reader applies the same rules in the same order, so a changed key, default or check has
// to be changed there too.
ProductModel ProductModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    ProductModel p;
    p.id = text(json, "id");
    p.storeId = text(json, "store_id");
    p.brandProductId = text(json, "brand_product_id").value_or(QString(""));
    p.categoryId = text(json, "category_id");
    p.taxId = text(json, "tax_id");
    p.name = text(json, "name");
    p.price = money(json, "price");
    p.sku = text(json, "sku").value_or(QString(""));
    p.code = text(json, "barcode").value_or(QString(""));
    p.imageUrl = text(json, "image_url").value_or(QString(""));
    if (const auto metadata = any(json, "metadata"))
        p.metadata = Metadata::fromJson(requireObject(*metadata, "\"metadata\""));
    p.createdAt = dateTime(json, "created_at");
    p.updatedAt = dateTime(json, "updated_at");
    p.isActive = boolean(json, "active").value_or(true);
    p.sendToKitchen = boolean(json, "send_to_kitchen").value_or(true);
    p.tax = money(json, "tax").value_or(Money());
    // Kept beside p.unit, whose default hides whether the row named a unit. Without a quantity, a
    // row with no unit gets unit qty and 0.0, while one saying "qty" gets whole 1.
    const auto rawUnit = any(json, "unit");
    p.unit = optUnit(json, "unit").value_or(ProductUnit::qty);
    if (const auto quantity = any(json, "quantity"))
        p.quantity = Quantity::fromJson(*quantity);
    else // only a row that says "qty" itself starts at one piece
        p.quantity = rawUnit && *rawUnit == "qty" ? Quantity::whole(1) : Quantity::real(0.0);
    p.weight = real(json, "weight").value_or(0.0);
    p.kotSendStatus = text(json, "kot_send_status").value_or(QStringLiteral("notSent"));
    p.hasPortions = hasPortionsFrom(json);
    p.portionId = text(json, "portion_id");
    p.portionName = text(json, "portion_name");
    p.priceListId = text(json, "price_list_id");
    p.lineId = text(json, "line_id");
    p.printerNumbers = printerNumbersFrom(json);
    return p;
}

Json ProductModel::toJson() const
{
    using jsonfield::value;
    // Stays null when the record has no list. Otherwise each number is wrapped in the object form
    // that printerNumbersFromEntries reads: 3 and 5 become [{"printer_no": 3}, {"printer_no": 5}].
    Json printers(nullptr);
    if (printerNumbers) {
        printers = Json::array();
        for (const qint64 n : *printerNumbers)
            printers.push_back(Json{{"printer_no", static_cast<std::int64_t>(n)}});
    }
    return Json{{"id", value(id)},
                {"store_id", sharedTextJson(storeId)},
                {"brand_product_id", sharedTextJson(brandProductId)},
                {"category_id", sharedTextJson(categoryId)},
                {"tax_id", sharedTextJson(taxId)},
                {"name", value(name)},
                {"price", value(price)},
                {"sku", sharedTextJson(sku)},
                {"barcode", value(code)},
                {"image_url", sharedTextJson(imageUrl)},
                {"metadata", metadata ? metadata->toJson() : Json(nullptr)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)},
                {"active", value(isActive)},
                {"send_to_kitchen", value(sendToKitchen)},
                {"quantity", currentQuantity().toJson()},
                {"unit", unitJson(unit)},
                {"weight", value(weight)},
                {"tax", value(tax)},
                {"kot_send_status", sharedTextJson(kotSendStatus)},
                {"has_portions", value(hasPortions)},
                {"portion_id", sharedTextJson(portionId)},
                {"portion_name", sharedTextJson(portionName)},
                {"price_list_id", sharedTextJson(priceListId)},
                {"line_id", sharedTextJson(lineId)},
                {"product_printer_numbers", printers}};
}

// This overload picks the piece size itself, so a large text may be read on several threads. The
// call returns after they have joined, so the text need only outlive the call.
QList<ProductModel> productModelFromJson(const std::string &text)
{
    return readProductList(text);
}

} // namespace orvek
