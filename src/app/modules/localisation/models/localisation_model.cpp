/*
 * Maps one localisation row between JSON and its typed record, field by field under the same keys
 * both ways. Reading is lenient: missing values leave their fields unset instead of failing.
 * Writing keeps the keys of unset fields and gives them null, and the update body built in the
 * localisation services depends on this to tell which fields to leave out.
 */
#include "modules/localisation/models/localisation_model.h"

#include "modules/localisation/models/json_text.h"

namespace orvek {

// The localisation readers name their helpers with block-scope using-declarations:
// those win over another file's namespace-wide using-directive that a unity batch
// puts in the same translation unit (jsonfield has helpers of the same names).

using nlohmann::ordered_json;

LocalisationModel LocalisationModel::fromJson(const ordered_json &json)
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    LocalisationModel row;
    row.id = text(json, "id");
    row.storeId = text(json, "store_id");
    row.taxId = text(json, "tax_id");
    row.address = text(json, "address");
    row.logoUrl = text(json, "logo_url");
    row.receiptFooter = text(json, "receipt_footer");
    // A date that cannot be parsed ends up invalid, just like a missing one, and toJson then
    // writes null for it.
    row.createdAt = dateTime(json, "created_at");
    row.updatedAt = dateTime(json, "updated_at");
    // contains must come first, since at throws on a missing key. A null leaves the metadata
    // unset; a value of another kind goes to Metadata::fromJson.
    if (json.contains("metadata") && !json.at("metadata").is_null())
        row.metadata = Metadata::fromJson(json.at("metadata"));
    row.timeZone = text(json, "time_zone");
    row.locale = text(json, "locale");
    row.integerFormat = text(json, "integer_format");
    row.doubleFormat = text(json, "double_format");
    row.currencyFormat = text(json, "currency_format");
    row.percentFormat = text(json, "percent_format");
    row.dateFormat = text(json, "date_format");
    row.timeFormat = text(json, "time_format");
    row.datetimeFormat = text(json, "datetime_format");
    row.currencyCode = text(json, "currency_code");
    // Unlike the text fields, which turn other values into text, this one and the two numbers
    // below drop a value of the wrong kind: a start month sent as "4" is left unset, while 4 is
    // kept.
    row.useFinancialYearCounters = boolean(json, "use_financial_year_counters");
    row.fyStartMonth = integer(json, "fy_start_month");
    row.defaultCodepage = integer(json, "default_codepage");
    return row;
}

ordered_json LocalisationModel::toJson() const
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // A field added to the record needs its key both here and in fromJson, or a read followed by a
    // write loses it. The overload of orNull is picked by the field's type: text, date or
    // optional.
    return ordered_json{
        {"id", orNull(id)},
        {"store_id", orNull(storeId)},
        {"tax_id", orNull(taxId)},
        {"address", orNull(address)},
        {"logo_url", orNull(logoUrl)},
        {"receipt_footer", orNull(receiptFooter)},
        {"created_at", orNull(createdAt)},
        {"updated_at", orNull(updatedAt)},
        {"metadata", metadata ? metadata->toJson() : ordered_json(nullptr)},
        {"time_zone", orNull(timeZone)},
        {"locale", orNull(locale)},
        {"integer_format", orNull(integerFormat)},
        {"double_format", orNull(doubleFormat)},
        {"currency_format", orNull(currencyFormat)},
        {"percent_format", orNull(percentFormat)},
        {"date_format", orNull(dateFormat)},
        {"time_format", orNull(timeFormat)},
        {"datetime_format", orNull(datetimeFormat)},
        {"currency_code", orNull(currencyCode)},
        {"use_financial_year_counters", orNull(useFinancialYearCounters)},
        {"fy_start_month", orNull(fyStartMonth)},
        {"default_codepage", orNull(defaultCodepage)},
    };
}

} // namespace orvek
