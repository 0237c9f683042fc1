/*
 * Converts countries and their currencies between JSON, structs and the variant maps that views
 * read. The asset's text is parsed into a list, one model for each array element, with missing
 * texts held as null strings and a missing currency as an empty optional. The variant maps use the
 * same key names as the JSON, which lets a map coming back from a view be turned into JSON text
 * and read by the ordinary reader.
 */
#include "store/models/county_model.h"

#include "core/utils/json_fields.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvek {

// The localisation records keep an absent text as a null QString and an absent
// date-time as an invalid one. The readers are named with block-scope
// using-declarations: those win over a namespace-wide using-directive another
// file of the unity batch may bring.

using nlohmann::ordered_json;

Currency Currency::fromJson(const ordered_json &json)
{
    using jsonfield::text;
    const auto textOf = [&json](const char *key) { return text(json, key).value_or(QString()); };
    // The values are matched to the members by position, so their order here must follow the
    // declaration in Currency.
    return Currency{textOf("code"),           textOf("symbol"),         textOf("format"),
                    textOf("integer_format"), textOf("decimal_format"), textOf("percentage_format")};
}

ordered_json Currency::toJson() const
{
    using jsonfield::nullableText;
    return ordered_json{{"code", nullableText(code)},
                        {"symbol", nullableText(symbol)},
                        {"format", nullableText(format)},
                        {"integer_format", nullableText(integerFormat)},
                        {"decimal_format", nullableText(decimalFormat)},
                        {"percentage_format", nullableText(percentageFormat)}};
}

QVariantMap Currency::toVariantMap() const
{
    return {{"code", code},
            {"symbol", symbol},
            {"format", format},
            {"integer_format", integerFormat},
            {"decimal_format", decimalFormat},
            {"percentage_format", percentageFormat}};
}

CountyModel CountyModel::fromJson(const ordered_json &json)
{
    using jsonfield::text;
    const auto textOf = [&json](const char *key) { return text(json, key).value_or(QString()); };
    CountyModel country{textOf("name"),     textOf("iso_code"),     textOf("locale"),
                        textOf("timezone"), textOf("phone_prefix"), textOf("flag_url"),
                        std::nullopt};
    if (json.is_object()) {
        // A currency that is missing, null or not an object leaves the optional empty, which
        // toJson writes as null.
        const auto it = json.find("currency");
        if (it != json.end() && it->is_object())
            country.currency = Currency::fromJson(*it);
    }
    return country;
}

ordered_json CountyModel::toJson() const
{
    using jsonfield::nullableText;
    return ordered_json{{"name", nullableText(name)},
                        {"iso_code", nullableText(isoCode)},
                        {"locale", nullableText(locale)},
                        {"timezone", nullableText(timezone)},
                        {"phone_prefix", nullableText(phonePrefix)},
                        {"flag_url", nullableText(flagUrl)},
                        {"currency", currency ? currency->toJson() : ordered_json(nullptr)}};
}

QVariantMap CountyModel::toVariantMap() const
{
    // A missing currency becomes an invalid QVariant. Qt's JSON conversion turns that into null,
    // so fromVariantMap reads it back as missing.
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
    // Going through text bridges Qt's JSON types and nlohmann's, so fromJson stays the single
    // place that knows the fields. Keys it does not look up are dropped.
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(map)).toJson(QJsonDocument::Compact);
    return fromJson(ordered_json::parse(text.toStdString()));
}

QList<CountyModel> countyModelFromJson(const QString &text)
{
    const auto json = ordered_json::parse(text.toStdString());
    // Uses the library's own type error, so a caller handles a wrong top level in the same catch
    // as malformed text. An empty array is valid and gives an empty list.
    if (!json.is_array())
        throw ordered_json::type_error::create(302, "the countries list is not a JSON array", &json);
    QList<CountyModel> countries;
    countries.reserve(static_cast<qsizetype>(json.size()));
    for (const auto &element : json)
        countries.append(CountyModel::fromJson(element));
    return countries;
}

} // namespace orvek
