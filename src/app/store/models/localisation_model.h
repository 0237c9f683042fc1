#pragma once

#include "json/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvek {

// One row of "store_settings": the store's regional settings and a few neighbours.
struct LocalisationModel
{
    // The free-form "metadata" object of a settings row: nothing of it is read, and
    // it is written back as an empty object. Nested: the product record has its own.
    struct Metadata
    {
        static Metadata fromJson(const nlohmann::ordered_json &) { return {}; }
        nlohmann::ordered_json toJson() const { return nlohmann::ordered_json::object(); }
    };

    QString id;
    QString storeId;
    QString taxId;
    QString address;
    QString logoUrl;
    QString receiptFooter;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<Metadata> metadata;
    QString timeZone;
    QString locale;
    QString integerFormat;
    QString doubleFormat;
    QString currencyFormat;
    QString percentFormat;
    QString dateFormat;
    QString timeFormat;
    QString datetimeFormat;
    QString currencyCode;
    std::optional<bool> useFinancialYearCounters;
    std::optional<qint64> fyStartMonth;
    std::optional<qint64> defaultCodepage;

    static LocalisationModel fromJson(const nlohmann::ordered_json &json);
    // All 22 keys in their order, nulls included.
    nlohmann::ordered_json toJson() const;
};

} // namespace orvek
