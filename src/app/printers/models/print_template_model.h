/*
 * Defines the records for printer templates and for the blocks and fields a template can use. The
 * fields are optional, so a missing column stays distinct from an empty one, while the small
 * accessors flatten absence to an empty string or false for Qt properties. The properties are
 * read-only and cover only some of the fields. JSON passes through fromJson and toJson, and the
 * free functions read whole lists.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace orvek {

// A store's own version of a global template ("store_printer_templates"): live
// while "is_active" is true, a draft otherwise.
struct PrintTemplateModel
{
    // Makes the properties readable through Qt's meta-object system without QObject, so the struct
    // stays copyable. The macro ends in a private section, hence the `public:` before the fields.
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString useFor READ useForText)
    Q_PROPERTY(QString templateKey READ templateKeyText)
    Q_PROPERTY(bool live READ isLive)
public:
    // fromJson fills the fields by position, so moving or inserting one here means changing the
    // initialiser there.
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> useFor;
    std::optional<QString> templateKey;
    std::optional<Json> overrides; // the layout document
    std::optional<bool> isActive;

    // A missing id and an empty id both read as "" here; code that must tell them apart uses the
    // field.
    QString idText() const { return id.value_or(QString()); }
    QString useForText() const { return useFor.value_or(QString()); }
    QString templateKeyText() const { return templateKey.value_or(QString()); }
    // A missing flag counts as a draft: only an explicit true makes the template live.
    bool isLive() const { return isActive.value_or(false); }

    static PrintTemplateModel fromJson(const Json &json);
    Json toJson() const;
};

// A template every store shares ("printer_templates").
struct GlobalPrinterTemplatesModel
{
    Q_GADGET
    Q_PROPERTY(QString key READ keyText)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QString kind READ kindText)
public:
    // The id has no property; through the meta-object a template is identified by its key.
    std::optional<QString> id;
    std::optional<QString> key;
    std::optional<QString> name;
    std::optional<QString> kind;
    // Whole millimetres, as the column name says; empty when the row gives no width.
    std::optional<qint64> paperWidthMm;
    // When present, this is a JSON object: fromJson raises on any other kind.
    std::optional<Json> defaultLayout;
    std::optional<QDateTime> createdAt;
    std::optional<bool> isActive;

    QString keyText() const { return key.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    QString kindText() const { return kind.value_or(QString()); }

    static GlobalPrinterTemplatesModel fromJson(const Json &json);
    Json toJson() const;
};

// A block the editor can insert ("printer_block_catalog"); "schema" makes the block.
struct BlockCatalogModel
{
    Q_GADGET
    Q_PROPERTY(QString key READ keyText)
    Q_PROPERTY(QString label READ labelText)
    Q_PROPERTY(QString category READ categoryText)
public:
    std::optional<QString> key;
    std::optional<QString> label;
    std::optional<QString> category;
    // Held as raw JSON and not exposed as a property, so only C++ code can read it directly.
    std::optional<Json> schema;
    // Three states: true, false and not given; no accessor merges the last two.
    std::optional<bool> hasChildren;

    QString keyText() const { return key.value_or(QString()); }
    QString labelText() const { return label.value_or(QString()); }
    QString categoryText() const { return category.value_or(QString()); }

    static BlockCatalogModel fromJson(const Json &json);
    Json toJson() const;
};

// A variable placeholders may name ("printer_field_catalog").
struct FieldCatalogModel
{
    Q_GADGET
    Q_PROPERTY(QString scope READ scopeText)
    Q_PROPERTY(QString field READ fieldText)
    Q_PROPERTY(QString expr READ exprText)
public:
    // The order scope, field, expr is the order in which fromJson supplies them.
    std::optional<QString> scope;
    std::optional<QString> field;
    std::optional<QString> expr;

    QString scopeText() const { return scope.value_or(QString()); }
    QString fieldText() const { return field.value_or(QString()); }
    QString exprText() const { return expr.value_or(QString()); }

    static FieldCatalogModel fromJson(const Json &json);
    Json toJson() const;
};

// Each of these four takes the text of a JSON list and returns one record per row type named in
// its result.
QList<PrintTemplateModel> printTemplateModelFromJson(const std::string &text);
QList<GlobalPrinterTemplatesModel> globalPrinterTemplatesModelFromJson(const std::string &text);
QList<BlockCatalogModel> blockCatalogModelFromJson(const std::string &text);
QList<FieldCatalogModel> fieldCatalogModelFromJson(const std::string &text);

} // namespace orvek
