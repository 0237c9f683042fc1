/*
 * Converts the store's payment methods, with their nested display, print and validation settings,
 * between JSON and structs. `StorePaymentMethodModel` reads its flat columns directly and passes
 * "metadata" down to `MethodMetadata`, which does the same for its own parts. `nested` and
 * `nestedJson` handle the optional objects in the two directions. There are two ways out:
 * `toUpsertJson` gives the columns to store, and `toJson` adds the remaining fields on top of
 * them. A value of the wrong shape in a nested part makes the decoding of the whole method fail.
 */
#include "store/models/store_payment_method_model.h"

namespace orvek {

using namespace jsonfield;

namespace {

// A nested record: parsed when the key holds a non-null object.
template<class T>
std::optional<T> nested(const Json &json, const char *key)
{
    // A missing key gives an empty optional and no error, whereas a value that is there but is no
    // object is refused below. The key also serves as the name handed to that check.
    const auto value = any(json, key);
    if (!value)
        return std::nullopt;
    return T::fromJson(requireObject(*value, key));
}

// An absent record is written as an explicit null, so its key stays in the output, and `nested`
// reads that null back as absent.
template<class T>
Json nestedJson(const std::optional<T> &record)
{
    return record ? record->toJson() : Json(nullptr);
}

} // namespace

MetaField MetaField::fromJson(const Json &json)
{
    // Filled by position: the three texts and the two flags could be swapped among themselves
    // without a compile error, so follow the order of the struct.
    return {text(json, "key"),         text(json, "type"),     text(json, "label"),
            boolean(json, "required"), boolean(json, "readonly"), integer(json, "max_length")};
}

Json MetaField::toJson() const
{
    // A braced list of pairs that each begin with a string becomes a JSON object and not an array.
    return {{"key", value(key)},           {"type", value(type)},         {"label", value(label)},
            {"required", value(required)}, {"readonly", value(readonly)}, {"max_length", value(maxLength)}};
}

Ui Ui::fromJson(const Json &json)
{
    Ui ui;
    // An absent list leaves `metaFields` empty; a value of another type throws, so that bad data
    // is not taken for a method without fields.
    if (const auto fields = any(json, "meta_fields")) {
        if (!fields->is_array())
            throw ModelFormatError("\"meta_fields\" is not a list");
        // One element that is no object ends the decoding of the whole list; elements are not
        // skipped.
        for (const auto &field : *fields)
            ui.metaFields.append(MetaField::fromJson(requireObject(field, "meta_fields element")));
    }
    ui.collectMeta = boolean(json, "collect_meta");
    return ui;
}

Json Ui::toJson() const
{
    // Starts as an explicit array so that an empty list is written as [] and not as null.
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
    // Four flags of the same type filled by position; keep them in the order of the struct.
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

QList<MetaField> StorePaymentMethodModel::collectedFields() const
{
    // The tests run from the outside in, so each optional is known to hold a value before it is
    // dereferenced. An absent "collect_meta" counts as off, even when fields are listed.
    if (!metadata || !metadata->ui || !metadata->ui->collectMeta.value_or(false))
        return {};
    return metadata->ui->metaFields;
}

StorePaymentMethodModel StorePaymentMethodModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "StorePaymentMethodModel");
    // All seventeen members are filled by position, with long runs of the same type. A member
    // added to the struct needs its line at the same place here.
    return {text(o, "store_id"),
            text(o, "method_id"),
            text(o, "code"),
            text(o, "label"),
            text(o, "tender_group"),
            boolean(o, "requires_reference"),
            boolean(o, "is_enabled"),
            boolean(o, "enabled_for_sale"),
            boolean(o, "enabled_for_refund"),
            boolean(o, "allow_split"),
            boolean(o, "allow_declare"),
            integer(o, "display_order"),
            real(o, "surcharge_percent"),
            real(o, "discount_percent"),
            nested<MethodMetadata>(o, "metadata"),
            dateTime(o, "created_at"),
            dateTime(o, "updated_at")};
}

Json StorePaymentMethodModel::toJson() const
{
    // Builds on the upsert row, so a column added there appears here too. The 12 stored columns
    // plus the five keys below make up the 17 fields of the struct.
    Json row = toUpsertJson();
    row["code"] = value(code);
    row["label"] = value(label);
    row["tender_group"] = value(tenderGroup);
    row["requires_reference"] = value(requiresReference);
    row["metadata"] = nestedJson(metadata);
    return row;
}

Json StorePaymentMethodModel::toUpsertJson() const
{
    // Besides "metadata", the row leaves out "code", "label", "tender_group" and
    // "requires_reference"; a change to those fields is not carried by an upsert.
    return {{"store_id", value(storeId)},
            {"method_id", value(methodId)},
            {"is_enabled", value(isEnabled)},
            {"display_order", value(displayOrder)},
            {"surcharge_percent", value(surchargePercent)},
            {"discount_percent", value(discountPercent)},
            {"created_at", value(createdAt)},
            {"updated_at", value(updatedAt)},
            {"enabled_for_sale", value(enabledForSale)},
            {"enabled_for_refund", value(enabledForRefund)},
            {"allow_split", value(allowSplit)},
            {"allow_declare", value(allowDeclare)}};
}

QList<StorePaymentMethodModel> storePaymentMethodModelFromJson(const std::string &text)
{
    // The text must hold a list; each element goes through `StorePaymentMethodModel::fromJson`.
    return parseModelList<StorePaymentMethodModel>(text);
}

} // namespace orvek
