#pragma once

#include "einvoicing/screens/zatca_integration/models/csr_schema_model.h"

#include <QVariantMap>

namespace orvek::zatca {

// One input of the registration form, made from a top-level field without
// nested fields or from a nested field. The kind decides the control:
// "otp_list" a column of boxes, "select" a choice of `options`, anything else
// a text input.
struct FormFieldItem
{
    QString id;
    QString kind; // lower case
    QString label;
    QString description;
    bool required = false;
    int maxLength = 6;
    int boxCount = 6;
    QString placeholder;
    std::optional<QString> pattern;
    QList<Option> options;
    QString defaultValue;

    static FormFieldItem fromDynamic(const ZatcaCsrFieldsModelField &field);
    static FormFieldItem fromDynamic(const FieldField &field);

    bool isOtpList() const { return kind == QLatin1String("otp_list"); }
    bool isSelect() const { return kind == QLatin1String("select"); }
    // What the form's view reads: the fields above by name, "options" as
    // [{"value", "label", "hasLabel"}] (a missing text as "").
    QVariantMap toVariant() const;
};

// The inputs of a schema in form order: the nested fields of a group in place
// of the group, a field without nested fields as itself.
QList<FormFieldItem> flattenCsrFields(const QList<ZatcaCsrFieldsModelField> &fields);

// The key of box `box` (from 0) of an "otp_list" input in the value store.
QString otpBoxKey(const QString &id, int box);

// The checks run on Submit: null when the text passes, else the message. A
// pattern is searched for anywhere in the text (anchors make it a whole-text
// check); one that is not a valid expression is not checked.
std::optional<QString> checkCsrInput(const FormFieldItem &item, const QString &text);
std::optional<QString> checkCsrBox(const FormFieldItem &item, int box, const QString &text);

} // namespace orvek::zatca
