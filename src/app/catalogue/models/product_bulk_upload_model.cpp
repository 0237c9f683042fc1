/*
 * Reads the summary of a bulk import and collects the messages of its rejected rows. The counts
 * are copied as the backend states them and are not checked against each other or against the
 * number of messages.
 */
#include "catalogue/models/product_bulk_upload_model.h"

#include "json/ordered_json.h"

namespace orvek {

ProductBulkUploadModel ProductBulkUploadModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &object = requireObject(json, "bulk upload answer");
    ProductBulkUploadModel m;
    m.message = text(object, "message");
    m.totalRows = integer(object, "total_rows");
    m.inserted = integer(object, "inserted");
    m.skipped = integer(object, "skipped");
    m.newCategoriesCreated = integer(object, "new_categories_created");
    m.newTaxesCreated = integer(object, "new_taxes_created");
    // A missing "errors", or one that is not an array, leaves the problems empty without failing
    // the whole answer.
    if (const auto errors = object.find("errors"); errors != object.end() && errors->is_array()) {
        for (const Json &error : *errors) {
            if (!error.is_object())
                continue;
            // Entries without a message are dropped, so three errors of which one has none give
            // two problems.
            if (const std::optional<QString> problem = text(error, "message"))
                m.rowProblems.append(*problem);
        }
    }
    return m;
}

Json ProductBulkUploadModel::toJson() const
{
    using jsonfield::value;
    // The row problems are not written, so a model read back from this object has none.
    return Json{{"message", value(message)},
                {"total_rows", value(totalRows)},
                {"inserted", value(inserted)},
                {"skipped", value(skipped)},
                {"new_categories_created", value(newCategoriesCreated)},
                {"new_taxes_created", value(newTaxesCreated)}};
}

} // namespace orvek
