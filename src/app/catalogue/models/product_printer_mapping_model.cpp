/*
 * Carries a product's printer assignment to and from JSON, using the same ten keys each way, and
 * reads whole lists of such rows through parseModelList.
 */
#include "catalogue/models/product_printer_mapping_model.h"

namespace orvek {

ProductPrinterMappingModel ProductPrinterMappingModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    ProductPrinterMappingModel m;
    m.id = text(json, "id");
    m.storeId = text(json, "store_id");
    m.productId = text(json, "product_id");
    // The printer number and the copies below are stored as integer() returns them, with no range
    // check here; a caller that prints has to decide what an absent or zero count means.
    m.printerNo = integer(json, "printer_no");
    m.purpose = text(json, "purpose");
    m.copies = integer(json, "copies");
    m.active = boolean(json, "active");
    m.sortOrder = integer(json, "sort_order");
    m.createdAt = dateTime(json, "created_at");
    m.updatedAt = dateTime(json, "updated_at");
    return m;
}

// Writes the keys in the order fromJson reads them, which makes a missing one easy to spot; unset
// fields are written too.
Json ProductPrinterMappingModel::toJson() const
{
    using jsonfield::value;
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"product_id", value(productId)},
                {"printer_no", value(printerNo)},
                {"purpose", value(purpose)},
                {"copies", value(copies)},
                {"active", value(active)},
                {"sort_order", value(sortOrder)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<ProductPrinterMappingModel> productPrinterMappingModelFromJson(const std::string &text)
{
    return parseModelList<ProductPrinterMappingModel>(text);
}

} // namespace orvek
