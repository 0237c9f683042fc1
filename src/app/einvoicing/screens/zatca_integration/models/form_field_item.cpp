/*
 * Turns the backend's schema into the flat list of inputs the form works with, and checks the
 * texts entered in them. Flattening picks a conversion for each field, and both conversions start
 * from the same shared part, which fills in defaults and translated words. The checks then use the
 * resulting item alone: first whether a required text is there, then its pattern.
 */
#include "einvoicing/screens/zatca_integration/models/form_field_item.h"

#include "core/translations/app_translations.h"
#include "core/utils/date_time_utils.h"
#include "einvoicing/screens/zatca_integration/models/csr_shown_texts.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>

namespace orvek::zatca {

namespace form_field_item_detail {

int maxLengthOf(const std::optional<Validation> &validation)
{
    // A missing validation and a validation without a maximum both give 6.
    return validation && validation->maxLength ? int(*validation->maxLength) : 6;
}

// A pattern that does not compile is left unchecked (the backend checks the
// values again); it is reported once, not at every check.
bool patternAccepts(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    if (!expression.isValid()) {
        static QSet<QString> reported;
        if (!reported.contains(pattern)) {
            reported.insert(pattern);
            qWarning("CSR form: the pattern \"%s\" is not a valid regular expression (%s); it is not checked",
                     qPrintable(pattern), qPrintable(expression.errorString()));
        }
        return true;
    }
    // A match anywhere is enough: "[0-9]{3}" accepts "ab123", while "^[0-9]{3}$" refuses it.
    return expression.match(text).hasMatch();
}

std::optional<QString> patternMessage(const FormFieldItem &item, const QString &text)
{
    // An empty text skips the pattern, so an optional input may be left blank even if its pattern
    // would refuse that.
    if (item.pattern && !text.isEmpty() && !patternAccepts(*item.pattern, text))
        return trKey("invalid_format");
    return std::nullopt;
}

// The keys a top-level and a nested field read alike.
template <class Field>
FormFieldItem sharedKeys(const Field &field)
{
    FormFieldItem item;
    item.id = field.id.value_or(QString());
    // The kind is compared with lower-case names later on, so "SELECT" from the backend still
    // gives a select input.
    item.kind = field.kind.value_or(QString()).toLower();
    // The id must be set before this, as the label and the description are looked up by it.
    item.label = csrShownLabel(item.id, field.label.value_or(QString()));
    item.description = csrShownDescription(item.id, field.description.value_or(QString()));
    item.required = field.validation && field.validation->required.value_or(false);
    item.maxLength = maxLengthOf(field.validation);
    item.placeholder = field.placeholder.value_or(QString());
    item.pattern = field.validation ? field.validation->pattern : std::nullopt;
    return item;
}

} // namespace form_field_item_detail

FormFieldItem FormFieldItem::fromDynamic(const ZatcaCsrFieldsModelField &field)
{
    FormFieldItem item = form_field_item_detail::sharedKeys(field);
    // A length of 4 gives 4 boxes whatever the maximum; without a length, a maximum of 8 gives 8,
    // and with neither there are 6.
    item.boxCount = field.length ? int(*field.length) : item.maxLength;
    return item;
}

FormFieldItem FormFieldItem::fromDynamic(const FieldField &field)
{
    FormFieldItem item = form_field_item_detail::sharedKeys(field);
    item.boxCount = item.maxLength;
    item.options = field.options;
    // Changes the item's own copy of the choices, so the schema keeps the backend's words. The
    // value is left as it is because it is what gets submitted.
    for (Option &option : item.options)
        if (option.value && option.label)
            option.label = csrShownOptionLabel(item.id, *option.value, *option.label);
    item.defaultValue = field.defaultValue.value_or(QString());
    return item;
}

QVariantMap FormFieldItem::toVariant() const
{
    QVariantList optionList;
    // A missing text becomes "", and the two flags let the view tell it from a text that is really
    // empty.
    for (const Option &option : options)
        optionList.append(QVariantMap{{"value", option.value.value_or(QString())},
                                      {"label", option.label.value_or(QString())},
                                      {"hasValue", option.value.has_value()},
                                      {"hasLabel", option.label.has_value()}});
    return {{"id", id},           {"kind", kind},
            {"label", label},     {"description", description},
            {"required", required}, {"maxLength", maxLength},
            {"boxCount", boxCount}, {"placeholder", placeholder},
            {"options", optionList}};
}

QList<FormFieldItem> flattenCsrFields(const QList<ZatcaCsrFieldsModelField> &fields)
{
    QList<FormFieldItem> items;
    for (const ZatcaCsrFieldsModelField &field : fields) {
        // A group with two nested fields followed by a plain field gives three inputs; the group
        // itself gives none, and its label is not carried over.
        if (field.fields.isEmpty()) {
            items.append(FormFieldItem::fromDynamic(field));
            continue;
        }
        for (const FieldField &nested : field.fields)
            items.append(FormFieldItem::fromDynamic(nested));
    }
    return items;
}

QString otpBoxKey(const QString &id, int box)
{
    // Box 0 of "otp" is stored under "otp_0".
    return id + u'_' + QString::number(box);
}

std::optional<QString> checkCsrInput(const FormFieldItem &item, const QString &text)
{
    if (item.required && text.isEmpty())
        return trParams(QStringLiteral("is_required_field"), {{QStringLiteral("field"), item.label}});
    // Comes after the required check, so a select input can fail for being empty but never for its
    // pattern.
    if (item.isSelect())
        return std::nullopt;
    return form_field_item_detail::patternMessage(item, text);
}

std::optional<QString> checkCsrBox(const FormFieldItem &item, int box, const QString &text)
{
    // Boxes count from 0 but are named from 1, so an empty box 0 is reported as the label followed
    // by 1.
    if (item.required && text.isEmpty())
        return trParams(QStringLiteral("is_required_field"),
                        {{QStringLiteral("field"), item.label + u' ' + shownFigure(QString::number(box + 1))}});
    return form_field_item_detail::patternMessage(item, text);
}

} // namespace orvek::zatca
