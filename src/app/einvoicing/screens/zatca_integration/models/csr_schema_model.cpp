/*
 * Converts the form schema between JSON and records, from the whole form down to its groups,
 * inputs, checks and choices. Each record reads its own keys and hands nested records and lists to
 * the type that owns them, so reading the outermost model builds the whole tree. The writers go
 * the same way with the same key names, and a key renamed on one side only would break the round
 * trip.
 */
#include "einvoicing/screens/zatca_integration/models/csr_schema_model.h"

namespace orvek::zatca {

Option Option::fromJson(const Json &json)
{
    // The values fill the members by position, in the order they are declared. Both are texts, so
    // swapping them would still compile and would submit the label in place of the value.
    return {jsonfield::text(json, "value"), jsonfield::text(json, "label")};
}

Json Option::toJson() const
{
    return Json{{"value", jsonfield::value(value)}, {"label", jsonfield::value(label)}};
}

Validation Validation::fromJson(const Json &json)
{
    // Filled by position too: minLength and maxLength have the same type, and the compiler would
    // not notice an exchange.
    return {jsonfield::boolean(json, "required"), jsonfield::integer(json, "minLength"), jsonfield::integer(json, "maxLength"), jsonfield::text(json, "pattern")};
}

Json Validation::toJson() const
{
    return Json{{"required", jsonfield::value(required)},
                {"minLength", jsonfield::value(minLength)},
                {"maxLength", jsonfield::value(maxLength)},
                {"pattern", jsonfield::value(pattern)}};
}

FieldField FieldField::fromJson(const Json &json)
{
    FieldField field;
    field.id = jsonfield::text(json, "id");
    field.kind = jsonfield::text(json, "kind");
    field.label = jsonfield::text(json, "label");
    field.description = jsonfield::text(json, "description");
    field.order = jsonfield::integer(json, "order");
    field.placeholder = jsonfield::text(json, "placeholder");
    field.example = jsonfield::text(json, "example");
    // Stays null when the input has no checks; the form then treats it as not required and uses
    // the default length.
    field.validation = jsonfield::record<Validation>(json, "validation");
    field.defaultValue = jsonfield::text(json, "defaultValue");
    field.readOnly = jsonfield::boolean(json, "readOnly");
    // A plain list and not an optional, so a record can't tell a missing "options" from an empty
    // one.
    field.options = jsonfield::recordList<Option>(json, "options");
    return field;
}

Json FieldField::toJson() const
{
    return Json{{"id", jsonfield::value(id)},
                {"kind", jsonfield::value(kind)},
                {"label", jsonfield::value(label)},
                {"description", jsonfield::value(description)},
                {"order", jsonfield::value(order)},
                {"placeholder", jsonfield::value(placeholder)},
                {"example", jsonfield::value(example)},
                {"validation", jsonfield::value(validation)},
                {"defaultValue", jsonfield::value(defaultValue)},
                {"readOnly", jsonfield::value(readOnly)},
                {"options", jsonfield::value(options)}};
}

ZatcaCsrFieldsModelField ZatcaCsrFieldsModelField::fromJson(const Json &json)
{
    ZatcaCsrFieldsModelField field;
    field.id = jsonfield::text(json, "id");
    field.kind = jsonfield::text(json, "kind");
    field.label = jsonfield::text(json, "label");
    field.description = jsonfield::text(json, "description");
    field.order = jsonfield::integer(json, "order");
    // Whether this list is empty decides what the field becomes: an empty one makes the field an
    // input itself, otherwise only its nested fields become inputs.
    field.fields = jsonfield::recordList<FieldField>(json, "fields");
    field.placeholder = jsonfield::text(json, "placeholder");
    field.example = jsonfield::text(json, "example");
    // Only top-level fields carry a length; it sets the number of boxes and takes precedence over
    // the maximum length in the validation.
    field.length = jsonfield::integer(json, "length");
    field.validation = jsonfield::record<Validation>(json, "validation");
    return field;
}

Json ZatcaCsrFieldsModelField::toJson() const
{
    return Json{{"id", jsonfield::value(id)},
                {"kind", jsonfield::value(kind)},
                {"label", jsonfield::value(label)},
                {"description", jsonfield::value(description)},
                {"order", jsonfield::value(order)},
                {"fields", jsonfield::value(fields)},
                {"placeholder", jsonfield::value(placeholder)},
                {"example", jsonfield::value(example)},
                {"length", jsonfield::value(length)},
                {"validation", jsonfield::value(validation)}};
}

Metadata Metadata::fromJson(const Json &json)
{
    // Positional again, with two texts side by side: keep region before payloadRoot, as the struct
    // declares them.
    return {jsonfield::text(json, "region"), jsonfield::text(json, "payloadRoot"), jsonfield::boolean(json, "otpOptional")};
}

Json Metadata::toJson() const
{
    return Json{{"region", jsonfield::value(region)}, {"payloadRoot", jsonfield::value(payloadRoot)}, {"otpOptional", jsonfield::value(otpOptional)}};
}

ZatcaCsrFieldsModel ZatcaCsrFieldsModel::fromJson(const Json &json)
{
    ZatcaCsrFieldsModel schema;
    schema.formId = jsonfield::text(json, "formId");
    schema.version = jsonfield::text(json, "version");
    schema.title = jsonfield::text(json, "title");
    schema.description = jsonfield::text(json, "description");
    schema.metadata = jsonfield::record<Metadata>(json, "metadata");
    schema.fields = jsonfield::recordList<ZatcaCsrFieldsModelField>(json, "fields");
    return schema;
}

Json ZatcaCsrFieldsModel::toJson() const
{
    // Nested metadata and fields are written through the same helper as the plain texts, so a
    // member added to the struct needs a line here and one in the reader.
    return Json{{"formId", jsonfield::value(formId)},
                {"version", jsonfield::value(version)},
                {"title", jsonfield::value(title)},
                {"description", jsonfield::value(description)},
                {"metadata", jsonfield::value(metadata)},
                {"fields", jsonfield::value(fields)}};
}

} // namespace orvek::zatca
