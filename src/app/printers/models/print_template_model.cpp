/*
 * Converts printer template and catalogue rows between JSON and typed records. Each fromJson first
 * requires an object, then reads its columns by name into optional fields; toJson writes the same
 * keys back. Layout and schema columns pass through templateObjectField, which rejects values that
 * are not objects. The list functions at the end hand JSON text to parseModelList for the matching
 * record type.
 */
#include "printers/models/print_template_model.h"

namespace orvek {

namespace {

// A layout or schema column: an object, or nothing; any other kind makes the row unreadable.
std::optional<Json> templateObjectField(const Json &object, const char *key)
{
    // Absence is accepted and returned as nothing; only a value that is present has its kind
    // checked.
    std::optional<Json> value = jsonfield::any(object, key);
    if (value && !value->is_object())
        throw ModelFormatError(std::string("\"") + key + "\" must be an object, not " + value->type_name());
    return value;
}

} // namespace

PrintTemplateModel PrintTemplateModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "PrintTemplateModel");
    // Values fill the struct by position, so this order must match the field declarations; two
    // swapped text columns would compile and mix up their contents.
    return PrintTemplateModel{text(o, "id"),          text(o, "store_id"),
                              text(o, "use_for"),     text(o, "template_key"),
                              templateObjectField(o, "overrides"), boolean(o, "is_active")};
}

Json PrintTemplateModel::toJson() const
{
    using jsonfield::value;
    // Each key is written even when its field is empty, so the object has the same six keys for
    // every record.
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"use_for", value(useFor)},
                {"template_key", value(templateKey)},
                {"overrides", value(overrides)},
                {"is_active", value(isActive)}};
}

GlobalPrinterTemplatesModel GlobalPrinterTemplatesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "GlobalPrinterTemplatesModel");
    // Also filled by position: id, key, name and kind share one type, so the compiler would not
    // notice a changed order.
    return GlobalPrinterTemplatesModel{text(o, "id"),
                                       text(o, "key"),
                                       text(o, "name"),
                                       text(o, "kind"),
                                       integer(o, "paper_width_mm"),
                                       templateObjectField(o, "default_layout"),
                                       dateTime(o, "created_at"),
                                       boolean(o, "is_active")};
}

Json GlobalPrinterTemplatesModel::toJson() const
{
    using jsonfield::value;
    // The keys repeat the column names read in fromJson; a renamed column has to change in both
    // places.
    return Json{{"id", value(id)},
                {"key", value(key)},
                {"name", value(name)},
                {"kind", value(kind)},
                {"paper_width_mm", value(paperWidthMm)},
                {"default_layout", value(defaultLayout)},
                {"created_at", value(createdAt)},
                {"is_active", value(isActive)}};
}

BlockCatalogModel BlockCatalogModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "BlockCatalogModel");
    // "schema" must be an object when present, while the text columns and the flag go through the
    // general field readers.
    return BlockCatalogModel{text(o, "key"), text(o, "label"), text(o, "category"), templateObjectField(o, "schema"),
                             boolean(o, "has_children")};
}

Json BlockCatalogModel::toJson() const
{
    using jsonfield::value;
    // The whole schema document is written back under its key, not just the parts the editor uses.
    return Json{{"key", value(key)},
                {"label", value(label)},
                {"category", value(category)},
                {"schema", value(schema)},
                {"has_children", value(hasChildren)}};
}

FieldCatalogModel FieldCatalogModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "FieldCatalogModel");
    // All three columns are optional text, so only their order here ties each one to its field.
    return FieldCatalogModel{text(o, "scope"), text(o, "field"), text(o, "expr")};
}

Json FieldCatalogModel::toJson() const
{
    using jsonfield::value;
    return Json{{"scope", value(scope)}, {"field", value(field)}, {"expr", value(expr)}};
}

QList<PrintTemplateModel> printTemplateModelFromJson(const std::string &text)
{
    // The template argument chooses which fromJson shape the rows must have; the text itself does
    // not name it.
    return parseModelList<PrintTemplateModel>(text);
}

QList<GlobalPrinterTemplatesModel> globalPrinterTemplatesModelFromJson(const std::string &text)
{
    return parseModelList<GlobalPrinterTemplatesModel>(text);
}

QList<BlockCatalogModel> blockCatalogModelFromJson(const std::string &text)
{
    return parseModelList<BlockCatalogModel>(text);
}

QList<FieldCatalogModel> fieldCatalogModelFromJson(const std::string &text)
{
    return parseModelList<FieldCatalogModel>(text);
}

} // namespace orvek
