/*
 * Converts between Qt variants and JSON by recursion: each function picks a branch by the value's
 * kind and calls itself for the elements of maps and lists.
 */
#include "core/utils/variant_json.h"

#include "core/utils/json_fields.h"
#include "json/ordered_json.h"

#include <QJSValue>

namespace orvek {

Json variantToJson(const QVariant &input)
{
    // Unwrapped before the switch, which would otherwise see the script wrapper's type and fall
    // through to the text branch.
    const QVariant value =
        input.metaType() == QMetaType::fromType<QJSValue>() ? input.value<QJSValue>().toVariant() : input;
    if (!value.isValid() || value.isNull())
        return nullptr;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QDateTime:
        // This step is one-way: jsonToVariant gives the text back as a string, not as a date-time.
        return jsonfield::isoText(value.toDateTime()).toStdString();
    case QMetaType::QVariantMap: {
        // Created as an object, so an empty map gives {} and not null.
        Json object = Json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            object[it.key().toStdString()] = variantToJson(it.value());
        return object;
    }
    case QMetaType::QVariantList: {
        Json array = Json::array();
        for (const QVariant &element : value.toList())
            array.push_back(variantToJson(element));
        return array;
    }
    default:
        return value.toString().toStdString();
    }
}

QVariant jsonToVariant(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Must be tested before is_number, which is true of integers too: a 5 would come back as the
    // real 5.0.
    if (value.is_number_integer())
        return QVariant::fromValue(value.get<qlonglong>());
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_object()) {
        QVariantMap map;
        for (const auto &[key, element] : value.items())
            map.insert(QString::fromStdString(key), jsonToVariant(element));
        return map;
    }
    if (value.is_array()) {
        QVariantList list;
        for (const auto &element : value)
            list.append(jsonToVariant(element));
        return list;
    }
    // JSON null becomes an invalid variant, which variantToJson turns into null again.
    return {};
}

} // namespace orvek
