/*
 * Reads payment method records from JSON and writes them back, descending from the method through
 * its metadata to the UI, print and validation settings. Each fromJson pulls its values out by key
 * and fills the members by position, while toJson pairs each key with its member by name, so a new
 * field must be added in both and at the matching place in the first. Nested records that are
 * missing travel as nothing on the way in and as null on the way out.
 */
#include "sales/screens/billing/models/store_payment_method_model.h"

namespace orvek {

using namespace jsonfield;

namespace {

// A nested record: parsed when the key holds a non-null object.
template<class T>
std::optional<T> nested(const Json &json, const char *key)
{
    // Only an absent value counts as no record. One that is present goes through requireObject, so
    // a value of another kind is not taken for a missing one.
    const auto value = any(json, key);
    if (!value)
        return std::nullopt;
    return T::fromJson(requireObject(*value, key));
}

// Keeps the key with a null when there is no record, which nested() reads back as no record.
template<class T>
Json nestedJson(const std::optional<T> &record)
{
    return record ? record->toJson() : Json(nullptr);
}

} // namespace

MetaField MetaField::fromJson(const Json &json)
{
    // Filled by position: three texts, two booleans, one number. Swapping two of the same kind
    // would still compile and quietly exchange their values.
    return {text(json, "key"),         text(json, "type"),     text(json, "label"),
            boolean(json, "required"), boolean(json, "readonly"), integer(json, "max_length")};
}

Json MetaField::toJson() const
{
    return {{"key", value(key)},           {"type", value(type)},         {"label", value(label)},
            {"required", value(required)}, {"readonly", value(readonly)}, {"max_length", value(maxLength)}};
}

Ui Ui::fromJson(const Json &json)
{
    Ui ui;
    if (const auto fields = any(json, "meta_fields")) {
        // Without a value the list stays empty; a value that is not a list fails the whole parse,
        // and so does an element that is not an object.
        if (!fields->is_array())
            throw ModelFormatError("\"meta_fields\" is not a list");
        for (const auto &field : *fields)
            ui.metaFields.append(MetaField::fromJson(requireObject(field, "meta_fields element")));
    }
    ui.collectMeta = boolean(json, "collect_meta");
    return ui;
}

Json Ui::toJson() const
{
    // Starts as an explicit array, because a default Json is null: a Ui without fields is written
    // as [] and passes the list check when read again.
    Json fields = Json::array();
    for (const auto &field : metaFields)
        fields.push_back(field.toJson());
    return {{"meta_fields", std::move(fields)}, {"collect_meta", value(collectMeta)}};
}

Validation Validation::fromJson(const Json &json)
{
    return {boolean(json, "require_reference"), boolean(json, "requires_customer")};
}

Json Validation::toJson() const
{
    return {{"require_reference", value(requireReference)}, {"requires_customer", value(requiresCustomer)}};
}

Print Print::fromJson(const Json &json)
{
    // Four booleans in a row, so their order here is the only thing tying each key to its member.
    return {boolean(json, "show_change"), boolean(json, "show_tendered"), boolean(json, "show_reference"),
            boolean(json, "show_masked_card")};
}

Json Print::toJson() const
{
    return {{"show_change", value(showChange)},
            {"show_tendered", value(showTendered)},
            {"show_reference", value(showReference)},
            {"show_masked_card", value(showMaskedCard)}};
}

MethodMetadata MethodMetadata::fromJson(const Json &json)
{
    return {nested<Ui>(json, "ui"), text(json, "icon"), nested<Print>(json, "print"),
            nested<Validation>(json, "validation")};
}

Json MethodMetadata::toJson() const
{
    return {{"ui", nestedJson(ui)},
            {"icon", value(icon)},
            {"print", nestedJson(print)},
            {"validation", nestedJson(validation)}};
}

QList<MetaField> PaymentMethodModel::collectedFields() const
{
    // Metadata, its UI part and the collect flag may each be missing, and an unset flag counts as
    // false. A method listing two fields without collect_meta set therefore collects nothing.
    if (!metadata || !metadata->ui || !metadata->ui->collectMeta.value_or(false))
        return {};
    return metadata->ui->metaFields;
}

PaymentMethodModel PaymentMethodModel::fromJson(const Json &json)
{
    // The order must follow the members: four texts, five booleans, one integer, two reals, then
    // the metadata. The compiler does not notice an exchange within one of these runs.
    return {text(json, "method_id"),
            text(json, "code"),
            text(json, "label"),
            text(json, "tender_group"),
            boolean(json, "requires_reference"),
            boolean(json, "is_enabled"),
            boolean(json, "enabled_for_sale"),
            boolean(json, "enabled_for_refund"),
            boolean(json, "allow_split"),
            integer(json, "display_order"),
            real(json, "surcharge_percent"),
            real(json, "discount_percent"),
            nested<MethodMetadata>(json, "metadata")};
}

Json PaymentMethodModel::toJson() const
{
    return {{"method_id", value(methodId)},
            {"code", value(code)},
            {"label", value(label)},
            {"tender_group", value(tenderGroup)},
            {"requires_reference", value(requiresReference)},
            {"is_enabled", value(isEnabled)},
            {"enabled_for_sale", value(enabledForSale)},
            {"enabled_for_refund", value(enabledForRefund)},
            {"allow_split", value(allowSplit)},
            {"display_order", value(displayOrder)},
            {"surcharge_percent", value(surchargePercent)},
            {"discount_percent", value(discountPercent)},
            {"metadata", nestedJson(metadata)}};
}

QList<PaymentMethodModel> paymentMethodModelFromJson(const std::string &text)
{
    // Inside this function the parameter hides the jsonfield reader of the same name.
    return parseModelList<PaymentMethodModel>(text);
}

} // namespace orvek
