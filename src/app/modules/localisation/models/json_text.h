#pragma once

#include "json/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvek::jsontext {

// Text fields of the localisation records: an absent key or a JSON null gives a null
// QString; any other non-text value is kept in its JSON spelling rather than lost.
QString text(const nlohmann::ordered_json &object, const char *key);
nlohmann::ordered_json orNull(const QString &value);

std::optional<bool> boolean(const nlohmann::ordered_json &object, const char *key);
std::optional<qint64> integer(const nlohmann::ordered_json &object, const char *key);
QDateTime dateTime(const nlohmann::ordered_json &object, const char *key);
nlohmann::ordered_json orNull(const QDateTime &value);

template<class T>
nlohmann::ordered_json orNull(const std::optional<T> &value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

} // namespace orvek::jsontext
