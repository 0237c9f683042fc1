/*
 * Reads single fields from a JSON object into Qt types and writes them back, with null standing
 * for an unset value in both directions.
 */
#include "modules/localisation/models/json_text.h"

namespace orvek::jsontext {

using nlohmann::ordered_json;

QString text(const ordered_json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // The number 42 becomes the text "42" and true becomes "true".
    return QString::fromStdString(it->dump());
}

ordered_json orNull(const QString &value)
{
    // The test is for null, not for empty, so an empty text survives a round trip.
    return value.isNull() ? ordered_json(nullptr) : ordered_json(value.toStdString());
}

std::optional<bool> boolean(const ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    // Strictly a JSON boolean: the text "true" or the number 1 gives nothing.
    if (it == object.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> integer(const ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    // A fraction is cut toward zero: 4.9 gives 4.
    return it->is_number_integer() ? it->get<qint64>() : static_cast<qint64>(it->get<double>());
}

QDateTime dateTime(const ordered_json &object, const char *key)
{
    const QString value = text(object, key);
    // Text that is not an ISO date gives an invalid QDateTime, which orNull writes as null.
    return value.isEmpty() ? QDateTime() : QDateTime::fromString(value, Qt::ISODateWithMs);
}

ordered_json orNull(const QDateTime &value)
{
    return value.isValid() ? ordered_json(value.toString(Qt::ISODateWithMs).toStdString())
                           : ordered_json(nullptr);
}

} // namespace orvek::jsontext
