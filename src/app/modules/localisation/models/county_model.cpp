/*
 * Converts a country and its nested currency between JSON, Qt variant maps and the typed records.
 * A whole list arrives as text in countyModelFromJson, which reads each array element through
 * CountyModel::fromJson, and that in turn reads the currency. Both output forms use the same keys
 * as the readers, which is what lets fromVariantMap go through fromJson.
 */
#include "modules/localisation/models/county_model.h"

#include "modules/localisation/models/json_text.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvek {

// The localisation readers name their helpers with block-scope using-declarations:
// those win over another file's namespace-wide using-directive that a unity batch
// puts in the same translation unit (jsonfield has helpers of the same names).

using nlohmann::ordered_json;

Currency Currency::fromJson(const ordered_json &json)
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // The values are passed by position and all are texts, so two swapped calls would still
    // compile and silently exchange fields.
    return Currency{text(json, "code"),           text(json, "symbol"),
                    text(json, "format"),         text(json, "integer_format"),
                    text(json, "decimal_format"), text(json, "percentage_format")};
}

ordered_json Currency::toJson() const
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // The keys are written even for unset fields: a null QString becomes JSON null, while an empty
    // but non-null one stays an empty text.
    return ordered_json{{"code", orNull(code)},
                        {"symbol", orNull(symbol)},
                        {"format", orNull(format)},
                        {"integer_format", orNull(integerFormat)},
                        {"decimal_format", orNull(decimalFormat)},
                        {"percentage_format", orNull(percentageFormat)}};
}

QVariantMap Currency::toVariantMap() const
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    return {{"code", code},
            {"symbol", symbol},
            {"format", format},
            {"integer_format", integerFormat},
            {"decimal_format", decimalFormat},
            {"percentage_format", percentageFormat}};
}

CountyModel CountyModel::fromJson(const ordered_json &json)
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // The final std::nullopt is the currency, which is filled in below only when the input has
    // one.
    CountyModel country{text(json, "name"),     text(json, "iso_code"),     text(json, "locale"),
                        text(json, "timezone"), text(json, "phone_prefix"), text(json, "flag_url"),
                        std::nullopt};
    // Input that is not an object is no error: the texts are null, the currency stays empty and
    // the record is still returned.
    if (json.is_object()) {
        const auto it = json.find("currency");
        // Only an object counts as a currency. With "currency": "EUR" or null the record keeps
        // none.
        if (it != json.end() && it->is_object())
            country.currency = Currency::fromJson(*it);
    }
    return country;
}

ordered_json CountyModel::toJson() const
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // Both arms of the currency choice must be ordered_json, hence the explicit null. On reading
    // back, that null is not an object and so gives no currency again.
    return ordered_json{{"name", orNull(name)},
                        {"iso_code", orNull(isoCode)},
                        {"locale", orNull(locale)},
                        {"timezone", orNull(timezone)},
                        {"phone_prefix", orNull(phonePrefix)},
                        {"flag_url", orNull(flagUrl)},
                        {"currency", currency ? currency->toJson() : ordered_json(nullptr)}};
}

QVariantMap CountyModel::toVariantMap() const
{
    using jsontext::text, jsontext::orNull, jsontext::boolean, jsontext::integer, jsontext::dateTime;
    // An absent currency becomes an invalid QVariant, so its key is still in the map.
    return {{"name", name},
            {"iso_code", isoCode},
            {"locale", locale},
            {"timezone", timezone},
            {"phone_prefix", phonePrefix},
            {"flag_url", flagUrl},
            {"currency", currency ? QVariant(currency->toVariantMap()) : QVariant()}};
}

CountyModel CountyModel::fromVariantMap(const QVariantMap &map)
{
    // The map is written as JSON text and parsed again, so that fromJson alone holds the reading
    // rules. The map must therefore use the JSON key names, such as "iso_code", not the field
    // names.
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    return fromJson(ordered_json::parse(text.toStdString()));
}

QList<CountyModel> countyModelFromJson(const QString &text)
{
    // Malformed text throws here and is not caught, so callers must be ready for it.
    const auto json = ordered_json::parse(text.toStdString());
    // A wrong top-level shape throws as well, so one handler for std::exception covers both cases.
    if (!json.is_array())
        throw ordered_json::type_error::create(302, "the countries list is not a JSON array", &json);
    QList<CountyModel> countries;
    countries.reserve(static_cast<qsizetype>(json.size()));
    // Order is kept and nothing is skipped: an element that is not an object still adds a record,
    // with null texts.
    for (const auto &element : json)
        countries.append(CountyModel::fromJson(element));
    return countries;
}

} // namespace orvek
