/*
 * Converts the backend's answer about a category's next barcode to and from JSON. Text goes
 * through parseDocument() and then fromJson(), which insists on an object before reading any
 * field.
 */
#include "catalogue/models/next_category_barcode_model.h"

#include "json/ordered_json.h"

namespace orvek {

NextCategoryBarcodeModel NextCategoryBarcodeModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &object = requireObject(json, "next category barcode");
    NextCategoryBarcodeModel m;
    m.ok = boolean(object, "ok");
    // The number, prefix and pad length are only carried along; the barcode is taken as sent, not
    // put together from them here.
    m.number = integer(object, "number");
    m.prefix = text(object, "prefix");
    m.barcode = text(object, "barcode");
    m.padLength = integer(object, "pad_length");
    m.categoryId = text(object, "category_id");
    m.categoryName = text(object, "category_name");
    return m;
}

Json NextCategoryBarcodeModel::toJson() const
{
    using jsonfield::value;
    // The keys mirror those read in fromJson(), so a change to one belongs in both.
    return Json{{"ok", value(ok)},
                {"number", value(number)},
                {"prefix", value(prefix)},
                {"barcode", value(barcode)},
                {"pad_length", value(padLength)},
                {"category_id", value(categoryId)},
                {"category_name", value(categoryName)}};
}

NextCategoryBarcodeModel nextCategoryBarcodeModelFromJson(const std::string &text)
{
    return NextCategoryBarcodeModel::fromJson(jsonfield::parseDocument(text));
}

} // namespace orvek
