/*
 * Reads report templates and their nested column configuration from JSON, writes them back under
 * the same field names, and picks the name a screen shows. A field name changed on one side only
 * would break the round trip.
 */
#include "reports/models/report_template_model.h"

#include "core/translations/app_translations.h"

namespace orvek {

using namespace jsonfield;

Column Column::fromJson(const Json &json)
{
    return {text(json, "field"), text(json, "label")};
}

Json Column::toJson() const
{
    return {{"field", value(field)}, {"label", value(label)}};
}

DefaultConfig DefaultConfig::fromJson(const Json &json)
{
    return {recordList<Column>(json, "columns"), textList(json, "group_by")};
}

Json DefaultConfig::toJson() const
{
    return {{"columns", value(columns)}, {"group_by", value(groupBy)}};
}

QString ReportTemplateModel::shownName(const QString &fallback) const
{
    // trKey handing back the key it was given counts as no translation, so an unknown "report_x"
    // falls through to the stored name.
    if (key && !key->isEmpty()) {
        const QString textKey = QStringLiteral("report_") + *key;
        if (const QString text = trKey(textKey); text != textKey)
            return text;
    }
    // Only an absent name gives the fallback; a name that is present but empty is returned empty.
    return name.value_or(fallback);
}

ReportTemplateModel ReportTemplateModel::fromJson(const Json &json)
{
    ReportTemplateModel model;
    model.id = text(json, "id");
    model.key = text(json, "key");
    model.name = text(json, "name");
    model.baseSource = text(json, "base_source");
    model.defaultConfig = record<DefaultConfig>(json, "default_config");
    model.createdAt = dateTime(json, "created_at");
    return model;
}

Json ReportTemplateModel::toJson() const
{
    return {{"id", value(id)},
            {"key", value(key)},
            {"name", value(name)},
            {"base_source", value(baseSource)},
            {"default_config", value(defaultConfig)},
            {"created_at", value(createdAt)}};
}

QList<ReportTemplateModel> reportTemplateModelFromJson(const std::string &text)
{
    return parseModelList<ReportTemplateModel>(text);
}

} // namespace orvek
