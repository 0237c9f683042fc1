/*
 * Converts catalogue rows between the backend's JSON and the record, in both directions. The trip
 * is not lossless: metadata shrinks to a presence flag on reading, so writing can give back only
 * an empty object or null.
 */
#include "store/screens/paymentsettings/models/payment_method_master_model.h"

namespace orvek {

bool paymentMetadataPresent(const Json &object)
{
    const auto metadata = jsonfield::any(object, "metadata");
    if (!metadata)
        return false;
    // An array here, for example, raises an error ending in "not array", so the record is refused
    // instead of being read as having no metadata.
    if (!metadata->is_object())
        throw ModelFormatError(std::string("\"metadata\" must be an object, not ") + metadata->type_name());
    return true;
}

PaymentMethodMasterModel PaymentMethodMasterModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "PaymentMethodMasterModel");
    // The values are matched to the struct's fields by position. Swapping two neighbours of the
    // same type, such as code and label, would still compile and fill the wrong fields.
    return PaymentMethodMasterModel{text(o, "id"),
                                    text(o, "code"),
                                    text(o, "label"),
                                    text(o, "tender_group"),
                                    boolean(o, "requires_reference"),
                                    boolean(o, "is_active"),
                                    boolean(o, "default_enabled"),
                                    paymentMetadataPresent(o),
                                    dateTime(o, "created_at")};
}

Json PaymentMethodMasterModel::toJson() const
{
    using jsonfield::value;
    // A row read with metadata {"a":1} is written with {}.
    return Json{{"id", value(id)},
                {"code", value(code)},
                {"label", value(label)},
                {"tender_group", value(tenderGroup)},
                {"requires_reference", value(requiresReference)},
                {"is_active", value(isActive)},
                {"default_enabled", value(defaultEnabled)},
                {"metadata", hasMetadata ? Json::object() : Json(nullptr)},
                {"created_at", value(createdAt)}};
}

QList<PaymentMethodMasterModel> paymentMethodMasterModelFromJson(const std::string &text)
{
    return parseModelList<PaymentMethodMasterModel>(text);
}

} // namespace orvek
