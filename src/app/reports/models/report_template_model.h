#pragma once

#include "core/utils/json_fields.h"

#include <QMetaType>

namespace orvek {

// One column of a template's configuration. The screens lay out their tables from
// fixed per-key columns; the configuration is read and kept, not used.
struct Column
{
    std::optional<QString> field;
    std::optional<QString> label;

    static Column fromJson(const Json &json);
    Json toJson() const;
};

struct DefaultConfig
{
    QList<Column> columns;
    QStringList groupBy;

    static DefaultConfig fromJson(const Json &json);
    Json toJson() const;
};

// One row of "report_templates": a report the store may run. Its key selects the
// backend's aggregation, the row record and the columns.
struct ReportTemplateModel
{
    std::optional<QString> id;
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<QString> baseSource;
    std::optional<DefaultConfig> defaultConfig;
    std::optional<QDateTime> createdAt;

    static ReportTemplateModel fromJson(const Json &json);
    Json toJson() const;

    // The name screens show. The stored name is English, so a template the tables know
    // by its key ("report_daily_sales_summary") shows that text; any other shows its
    // stored name, or `fallback` when it has none.
    QString shownName(const QString &fallback) const;
};

QList<ReportTemplateModel> reportTemplateModelFromJson(const std::string &text);

} // namespace orvek

Q_DECLARE_METATYPE(orvek::ReportTemplateModel)
