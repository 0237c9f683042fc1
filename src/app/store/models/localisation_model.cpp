/*
 * Maps one settings row between JSON and LocalisationModel. Reading fills the members one by one
 * and turns what is missing into a null string, an invalid date-time or an empty optional, so a
 * partial row still gives a usable model. Writing puts out the full set of keys, whichever of them
 * the row came with, and keys the model does not know are not carried over.
 */
#include "store/models/localisation_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

// The localisation records keep an absent text as a null QString and an absent
// date-time as an invalid one. The readers are named with block-scope
// using-declarations: those win over a namespace-wide using-directive another
// file of the unity batch may bring.

using nlohmann::ordered_json;

LocalisationModel LocalisationModel::fromJson(const ordered_json &json)
{
    using jsonfield::text, jsonfield::boolean, jsonfield::integer, jsonfield::dateTime;
    LocalisationModel row;
    row.id = text(json, "id").value_or(QString());
    row.storeId = text(json, "store_id").value_or(QString());
    row.taxId = text(json, "tax_id").value_or(QString());
    row.address = text(json, "address").value_or(QString());
    row.logoUrl = text(json, "logo_url").value_or(QString());
    row.receiptFooter = text(json, "receipt_footer").value_or(QString());
    row.createdAt = dateTime(json, "created_at").value_or(QDateTime());
    row.updatedAt = dateTime(json, "updated_at").value_or(QDateTime());
    // A null counts the same as a missing key: the optional stays empty and is written as null. An
    // object such as {"a": 1} sets it, but its content is dropped and {} is written back. The
    // presence test must come first, because at() throws for a missing key.
    if (json.contains("metadata") && !json.at("metadata").is_null())
        row.metadata = Metadata::fromJson(json.at("metadata"));
    row.timeZone = text(json, "time_zone").value_or(QString());
    row.locale = text(json, "locale").value_or(QString());
    row.integerFormat = text(json, "integer_format").value_or(QString());
    row.doubleFormat = text(json, "double_format").value_or(QString());
    row.currencyFormat = text(json, "currency_format").value_or(QString());
    row.percentFormat = text(json, "percent_format").value_or(QString());
    row.dateFormat = text(json, "date_format").value_or(QString());
    row.timeFormat = text(json, "time_format").value_or(QString());
    row.datetimeFormat = text(json, "datetime_format").value_or(QString());
    row.currencyCode = text(json, "currency_code").value_or(QString());
    // These three stay optional instead of falling back to a default, since false and 0 would
    // otherwise look like values the row really held.
    row.useFinancialYearCounters = boolean(json, "use_financial_year_counters");
    row.fyStartMonth = integer(json, "fy_start_month");
    row.defaultCodepage = integer(json, "default_codepage");
    return row;
}

ordered_json LocalisationModel::toJson() const
{
    using jsonfield::nullableText, jsonfield::nullableDateTime, jsonfield::value;
    // ordered_json keeps keys in the order they are inserted, so the order of these entries is the
    // order of the output. A new member needs an entry here as well as a read in fromJson.
    return ordered_json{
        {"id", nullableText(id)},
        {"store_id", nullableText(storeId)},
        {"tax_id", nullableText(taxId)},
        {"address", nullableText(address)},
        {"logo_url", nullableText(logoUrl)},
        {"receipt_footer", nullableText(receiptFooter)},
        {"created_at", nullableDateTime(createdAt)},
        {"updated_at", nullableDateTime(updatedAt)},
        {"metadata", metadata ? metadata->toJson() : ordered_json(nullptr)},
        {"time_zone", nullableText(timeZone)},
        {"locale", nullableText(locale)},
        {"integer_format", nullableText(integerFormat)},
        {"double_format", nullableText(doubleFormat)},
        {"currency_format", nullableText(currencyFormat)},
        {"percent_format", nullableText(percentFormat)},
        {"date_format", nullableText(dateFormat)},
        {"time_format", nullableText(timeFormat)},
        {"datetime_format", nullableText(datetimeFormat)},
        {"currency_code", nullableText(currencyCode)},
        {"use_financial_year_counters", value(useFinancialYearCounters)},
        {"fy_start_month", value(fyStartMonth)},
        {"default_codepage", value(defaultCodepage)},
    };
}

} // namespace orvek
