/*
 * Builds the registration form as JSON and holds submitted values against it, so one description
 * serves both the form and the check. buildSchema puts the certificate's inputs in a "csr" group
 * and the one-time password beside it; the result is made once and shared. checkCsrValues flattens
 * the schema into plain Input rows, looks up each row's id in the values as a dotted path, and
 * stops at the first refusal in schema order. A refused value is returned, not thrown.
 */
#include "backend/einvoicing/csr_form.h"

#include "json/ordered_json.h"

#include <QRegularExpression>
#include <QStringList>

namespace orvek::backend::einvoicing {

using Json = nlohmann::ordered_json;

namespace csr_form_detail {

// Every input made here is required, and its prefixed id is also its path in the submitted values:
// commonName is read from {"csr": {"commonName": ...}}. Without a pattern the key stays as null,
// which textOf reads as empty, so no format check is made.
Json input(const char *name, const char *label, const char *description, int order, const char *example, int maxLength,
           const char *pattern = nullptr)
{
    Json validation = {{"required", true}, {"minLength", 1}, {"maxLength", maxLength}, {"pattern", nullptr}};
    if (pattern)
        validation["pattern"] = pattern;
    return Json{{"id", std::string("csr.") + name},
                {"kind", "text"},
                {"label", label},
                {"description", description},
                {"order", order},
                {"placeholder", nullptr},
                {"example", example},
                {"validation", validation},
                {"defaultValue", nullptr},
                {"readOnly", false},
                {"options", Json::array()}};
}

Json select(const char *name, const char *label, const char *description, int order, int maxLength,
            const char *defaultValue, const Json &options)
{
    Json field = input(name, label, description, order, defaultValue, maxLength);
    field["kind"] = "select";
    field["defaultValue"] = defaultValue;
    field["options"] = options;
    return field;
}

Json buildSchema()
{
    Json csrFields = Json::array();
    csrFields.push_back(input("commonName", "Common Name", "A name of the e-invoicing unit (EGS), unique in your business.",
                              1, "TST-886431145-399999999900003", 64));
    // Excluding the bar from each part keeps it a pure separator: "1-Orvek|2-POS|3-ed22" passes,
    // "1-Orvek|2-|3-ed22" fails for its empty model.
    csrFields.push_back(input("serialNumber", "EGS Serial Number",
                              "Maker, model and serial number of the unit: 1-<maker>|2-<model>|3-<serial>.", 2,
                              "1-Orvek|2-POS|3-ed22f1d8-e6a2-1118-9b58-d9a8f11e445f", 128,
                              "^1-[^|]+\\|2-[^|]+\\|3-[^|]+$"));
    // A 3, thirteen digits and a 3 make fifteen characters, the same as the length limit; change
    // one and the other must follow.
    csrFields.push_back(input("organizationIdentification", "VAT Number",
                              "The 15-digit VAT registration number; it begins and ends with 3.", 3, "399999999900003",
                              15, "^3[0-9]{13}3$"));
    csrFields.push_back(input("organizationUnitName", "Branch Name",
                              "The branch; for a VAT group, the 10-digit TIN of the member.", 4, "Riyadh Branch", 64));
    csrFields.push_back(input("organizationName", "Organization Name", "The taxpayer's registered name.", 5,
                              "Maximum Speed Tech Supply LTD", 64));
    csrFields.push_back(select("countryName", "Country", "The country of the taxpayer (ISO 3166 code).", 6, 2, "SA",
                               Json::array({{{"value", "SA"}, {"label", "Saudi Arabia"}}})));
    csrFields.push_back(input("functionalityMap", "Invoice Types",
                              "Four digits 0 or 1: standard (B2B), simplified (B2C), and two reserved; 1100 issues both.",
                              7, "1100", 4, "^[01]{4}$"));
    // Index 6 is the input pushed just above; an input inserted before it would move this default
    // to another field. checkCsrValues does not fill defaults in, so a missing value is still
    // refused as required.
    csrFields[6]["defaultValue"] = "1100";
    csrFields.push_back(input("locationAddress", "Branch Address", "The address of the branch that issues the invoices.",
                              8, "RRRD2929", 128));
    csrFields.push_back(input("industryBusinessCategory", "Industry", "The business category of the branch.", 9,
                              "Supply activities", 64));
    csrFields.push_back(select("template", "Environment",
                               "Which of the authority's environments issues the certificate.", 10, 32,
                               "ZATCA-Code-Signing",
                               Json::array({{{"value", "ZATCA-Code-Signing"}, {"label", "Production"}},
                                            {{"value", "PREZATCA-Code-Signing"}, {"label", "Simulation"}},
                                            {{"value", "TSTZATCA-Code-Signing"}, {"label", "Sandbox"}}})));

    Json csrGroup = {{"id", "csr"},
                     {"kind", "group"},
                     {"label", "Certificate Details"},
                     {"description", "The details the authority puts in the unit's certificate."},
                     {"order", 1},
                     {"fields", csrFields}};
    // The empty "fields" makes flattened treat this as an input and not as a group. Here
    // "maxLength" is the size of one box and "length" the number of boxes, so the whole password
    // has 6 x 1 = 6 characters.
    Json otp = {{"id", "otp"},
                {"kind", "otp_list"},
                {"label", "OTP"},
                {"description", "The one-time password from the authority's taxpayer portal (valid for one hour)."},
                {"order", 2},
                {"fields", Json::array()},
                {"placeholder", nullptr},
                {"example", "123456"},
                {"length", 6},
                {"validation", {{"required", true}, {"minLength", 1}, {"maxLength", 1}, {"pattern", "^[0-9]$"}}}};
    return Json{{"formId", "zatca_egs_onboarding"},
                {"version", "1"},
                {"title", "ZATCA E-Invoicing Registration"},
                {"description", "Registers this point of sale as an e-invoicing unit of the store."},
                {"metadata", {{"region", "SA"}, {"payloadRoot", "csr"}, {"otpOptional", false}}},
                {"fields", Json::array({csrGroup, otp})}};
}

// One schema field reduced to what checkCsrValues needs. maxLength limits the whole text, except
// for an otp_list, where it limits one box and boxCount says how many there are.
struct Input
{
    QString id;
    QString kind;
    QString label;
    bool required = false;
    int maxLength = 6;
    int boxCount = 6;
    QString pattern;
    QStringList options;
};

QString textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

int intOf(const Json &object, const char *key, int fallback)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// "length" is read only for a field outside a group: the password gets boxCount 6 and maxLength 1,
// while an input in a group gets a boxCount equal to its maxLength.
Input inputOf(const Json &field, bool topLevel)
{
    Input item;
    item.id = textOf(field, "id");
    item.kind = textOf(field, "kind").toLower();
    item.label = textOf(field, "label");
    const Json validation = field.value("validation", Json());
    if (validation.is_object()) {
        // Only the JSON boolean true makes an input required; 1 or "true" does not.
        item.required = validation.value("required", Json()) == Json(true);
        item.maxLength = intOf(validation, "maxLength", 6);
        item.pattern = textOf(validation, "pattern");
    }
    item.boxCount = topLevel ? intOf(field, "length", item.maxLength) : item.maxLength;
    for (const Json &option : field.value("options", Json::array()))
        if (option.is_object())
            item.options.append(textOf(option, "value"));
    return item;
}

// Goes down one level: a group that has inputs is replaced by them and not checked itself.
QList<Input> flattened(const Json &schema)
{
    QList<Input> items;
    for (const Json &field : schema.value("fields", Json::array())) {
        const Json nested = field.value("fields", Json::array());
        if (nested.is_array() && !nested.empty()) {
            for (const Json &inner : nested)
                items.append(inputOf(inner, false));
        } else {
            items.append(inputOf(field, true));
        }
    }
    return items;
}

// Returns a pointer into `values`, valid only as long as they are; null when a segment is missing
// or a step on the way is not an object.
const Json *memberAt(const Json &values, const QString &id)
{
    const Json *current = &values;
    for (const QString &segment : id.split('.')) {
        if (!current->is_object())
            return nullptr;
        const auto it = current->find(segment.toStdString());
        if (it == current->end())
            return nullptr;
        current = &*it;
    }
    return current;
}

// An expression that does not compile refuses nothing. The search is not anchored, so a pattern
// must bring its own ^ and $ to cover the whole text.
bool matches(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    return !expression.isValid() || expression.match(text).hasMatch();
}

} // namespace csr_form_detail

// Built on the first call and kept until the program ends, so callers may hold the reference.
const Json &csrFormSchema()
{
    static const Json schema = csr_form_detail::buildSchema();
    return schema;
}

QString valueAt(const Json &values, const QString &id)
{
    const Json *value = csr_form_detail::memberAt(values, id);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
}

std::optional<RefusedValue> checkCsrValues(const Json &schema, const Json &values)
{
    using namespace csr_form_detail;
    for (const Input &item : flattened(schema)) {
        if (item.id.isEmpty())
            continue;
        const Json *value = memberAt(values, item.id);
        // An absent or null value goes on as empty text and is judged by `required`; a password
        // sent as the number 123456 is refused here, not converted.
        if (value && !value->is_string() && !value->is_null())
            return RefusedValue{item.id, item.label + " must be a text"};
        const QString text = value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
        if (text.isEmpty()) {
            if (item.required)
                return RefusedValue{item.id, item.label + " is required"};
            continue;
        }
        if (item.kind == QLatin1String("otp_list")) {
            // With 6 boxes of 1 the limit is 6: "1234567" is too long, while "12345" gets past
            // this and fails the box count below. A maxLength under 1 gives -1, meaning no limit.
            const int limit = item.maxLength >= 1 ? item.boxCount * item.maxLength : -1;
            if (limit >= 0 && text.size() > limit)
                return RefusedValue{item.id, item.label + QStringLiteral(" is longer than %1 characters").arg(limit)};
            if (item.required && item.maxLength == 1 && text.size() != item.boxCount)
                return RefusedValue{item.id, item.label + QStringLiteral(" needs all %1 boxes").arg(item.boxCount)};
            // The pattern describes one box, so it is tried on each character; "^[0-9]$" would
            // refuse "123456" as a whole.
            if (!item.pattern.isEmpty() && item.maxLength == 1)
                for (const QChar c : text)
                    if (!matches(item.pattern, QString(c)))
                        return RefusedValue{item.id, item.label + " has an invalid format"};
            continue;
        }
        // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // counts as two or more.
        if (item.maxLength >= 1 && text.size() > item.maxLength)
            return RefusedValue{item.id, item.label + QStringLiteral(" is longer than %1 characters").arg(item.maxLength)};
        // A select is held to its option values and its pattern is not read; with no options, any
        // text within the length passes.
        if (item.kind == QLatin1String("select")) {
            if (!item.options.isEmpty() && !item.options.contains(text))
                return RefusedValue{item.id, item.label + " is not one of the offered choices"};
            continue;
        }
        if (!item.pattern.isEmpty() && !matches(item.pattern, text))
            return RefusedValue{item.id, item.label + " has an invalid format"};
    }
    return std::nullopt;
}

} // namespace orvek::backend::einvoicing
