#pragma once

#include "core/utils/json_fields.h"

#include <QList>
#include <QString>
#include <optional>

// The CSR field schema: the backend's description of the e-invoicing
// registration form. Every key is optional; a key present with a value of
// another JSON type makes the whole schema unreadable (ModelFormatError).
// toJson writes every key in table order, nulls included, so that reading what
// was written gives the same record.
namespace orvek::zatca {

// A choice of a "select" input: what is submitted and what is shown.
struct Option
{
    std::optional<QString> value;
    std::optional<QString> label;

    static Option fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Option &) const = default;
};

struct Validation
{
    std::optional<bool> required;
    std::optional<qint64> minLength;
    std::optional<qint64> maxLength;
    std::optional<QString> pattern;

    static Validation fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Validation &) const = default;
};

// An input inside a group.
struct FieldField
{
    std::optional<QString> id;
    std::optional<QString> kind;
    std::optional<QString> label;
    std::optional<QString> description;
    std::optional<qint64> order;
    std::optional<QString> placeholder;
    std::optional<QString> example;
    std::optional<Validation> validation;
    std::optional<QString> defaultValue;
    std::optional<bool> readOnly;
    QList<Option> options;

    static FieldField fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const FieldField &) const = default;
};

// A top-level field: one input, or a group of inputs when `fields` is not empty.
struct ZatcaCsrFieldsModelField
{
    std::optional<QString> id;
    std::optional<QString> kind;
    std::optional<QString> label;
    std::optional<QString> description;
    std::optional<qint64> order;
    QList<FieldField> fields;
    std::optional<QString> placeholder;
    std::optional<QString> example;
    std::optional<qint64> length;
    std::optional<Validation> validation;

    static ZatcaCsrFieldsModelField fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const ZatcaCsrFieldsModelField &) const = default;
};

struct Metadata
{
    std::optional<QString> region;
    std::optional<QString> payloadRoot;
    std::optional<bool> otpOptional;

    static Metadata fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const Metadata &) const = default;
};

struct ZatcaCsrFieldsModel
{
    std::optional<QString> formId;
    std::optional<QString> version;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<Metadata> metadata;
    QList<ZatcaCsrFieldsModelField> fields;

    static ZatcaCsrFieldsModel fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const ZatcaCsrFieldsModel &) const = default;
};

} // namespace orvek::zatca
