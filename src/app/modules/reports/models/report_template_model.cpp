/*
 * Converts report templates between JSON and typed records, from the template down to its default
 * configuration and that configuration's columns. Reading is strict about shape: a list or entry
 * of the wrong kind raises ModelFormatError, which passes through the callers here and so fails
 * the whole parse. Writing emits every key.
 */
#include "modules/reports/models/report_template_model.h"

namespace orvek {

using namespace jsonfield;

Column Column::fromJson(const Json &json)
{
    return {text(json, "field"), text(json, "label")};
}

Json Column::toJson() const
{
    // Each inner pair starts with a text, so the JSON library builds an object with two keys
    // rather than an array.
    return {{"field", value(field)}, {"label", value(label)}};
}

DefaultConfig DefaultConfig::fromJson(const Json &json)
{
    DefaultConfig config;
    // When any() yields nothing the list stays empty, and toJson later writes it as [] rather than
    // leaving the key out.
    if (const auto columns = any(json, "columns")) {
        if (!columns->is_array())
            throw ModelFormatError("\"columns\" must be a list");
        // Entries are appended in the order received, and one that is not an object ends the parse
        // instead of being skipped.
        for (const auto &column : *columns)
            config.columns.append(Column::fromJson(requireObject(column, "a column")));
    }
    if (const auto groupBy = any(json, "group_by")) {
        if (!groupBy->is_array())
            throw ModelFormatError("\"group_by\" must be a list");
        // The type is checked before the conversion, so ["day", 3] fails on the 3 with this
        // module's own error.
        for (const auto &field : *groupBy) {
            if (!field.is_string())
                throw ModelFormatError("\"group_by\" must hold texts");
            config.groupBy.append(QString::fromStdString(field.get<std::string>()));
        }
    }
    return config;
}

Json DefaultConfig::toJson() const
{
    Json columnList = Json::array();
    for (const auto &column : columns)
        columnList.push_back(column.toJson());
    Json fields = Json::array();
    for (const auto &field : groupBy)
        fields.push_back(field.toStdString());
    return {{"columns", std::move(columnList)}, {"group_by", std::move(fields)}};
}

ReportTemplateModel ReportTemplateModel::fromJson(const Json &json)
{
    ReportTemplateModel model;
    model.id = text(json, "id");
    model.key = text(json, "key");
    model.name = text(json, "name");
    model.baseSource = text(json, "base_source");
    if (const auto config = any(json, "default_config"))
        model.defaultConfig = DefaultConfig::fromJson(requireObject(*config, "\"default_config\""));
    model.createdAt = dateTime(json, "created_at");
    return model;
}

Json ReportTemplateModel::toJson() const
{
    // An absent configuration is written as null, which keeps it distinct from a present one with
    // two empty lists.
    return {{"id", value(id)},
            {"key", value(key)},
            {"name", value(name)},
            {"base_source", value(baseSource)},
            {"default_config", defaultConfig ? defaultConfig->toJson() : Json()},
            {"created_at", value(createdAt)}};
}

QList<ReportTemplateModel> reportTemplateModelFromJson(const std::string &text)
{
    return parseModelList<ReportTemplateModel>(text);
}

} // namespace orvek
