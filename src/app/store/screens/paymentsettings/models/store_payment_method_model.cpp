/*
 * Converts the store's payment method rows between JSON and the record, with a separate form for
 * upserts. Reading keeps just the presence of metadata, which is why the full JSON is not fit for
 * writing back to the table and toUpsertJson() exists.
 */
#include "store/screens/paymentsettings/models/store_payment_method_model.h"

#include "store/screens/paymentsettings/models/payment_method_master_model.h"

namespace orvek {

StorePaymentMethodModel StorePaymentMethodModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "StorePaymentMethodModel");
    // Filled by position, so this order must follow the struct's declaration. The last four values
    // are flags of one type: exchanging two of them would compile and silently swap, say, sale and
    // refund.
    return StorePaymentMethodModel{text(o, "store_id"),
                                   text(o, "method_id"),
                                   boolean(o, "is_enabled"),
                                   integer(o, "display_order"),
                                   real(o, "surcharge_percent"),
                                   real(o, "discount_percent"),
                                   paymentMetadataPresent(o),
                                   dateTime(o, "created_at"),
                                   dateTime(o, "updated_at"),
                                   boolean(o, "enabled_for_sale"),
                                   boolean(o, "enabled_for_refund"),
                                   boolean(o, "allow_split"),
                                   boolean(o, "allow_declare")};
}

Json StorePaymentMethodModel::toJson() const
{
    using jsonfield::value;
    // The metadata entry stands for presence alone: {} when the row had some, null when it had
    // none.
    return Json{{"store_id", value(storeId)},
                {"method_id", value(methodId)},
                {"is_enabled", value(isEnabled)},
                {"display_order", value(displayOrder)},
                {"surcharge_percent", value(surchargePercent)},
                {"discount_percent", value(discountPercent)},
                {"metadata", hasMetadata ? Json::object() : Json(nullptr)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)},
                {"enabled_for_sale", value(enabledForSale)},
                {"enabled_for_refund", value(enabledForRefund)},
                {"allow_split", value(allowSplit)},
                {"allow_declare", value(allowDeclare)}};
}

Json StorePaymentMethodModel::toUpsertJson() const
{
    Json row = toJson();
    // The key is removed, not set to null, because a null would itself be a value to write. Left
    // in, a stored {"a":1} would go out as {}.
    row.erase("metadata");
    return row;
}

QList<StorePaymentMethodModel> storePaymentMethodModelFromJson(const std::string &text)
{
    return parseModelList<StorePaymentMethodModel>(text);
}

} // namespace orvek
