#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The answer of "kot_and_render": the kitchen order ticket as one print job per
// kitchen printer, with what the backend recorded. Every record reads each key
// strictly (an integer field refuses 1.5) and writes all keys back in order.
struct KotRenderModel
{
    struct KotLog
    {
        std::optional<bool> inserted;
        std::optional<QString> id;
        std::optional<Json> sentByMemberId; // kept as it came

        static KotLog fromJson(const Json &json);
        Json toJson() const;
    };

    struct PrintedItem
    {
        std::optional<QString> key, lineId, name;
        std::optional<qint64> qty;
        std::optional<bool> sendToKitchen;
        QList<qint64> printers;
        std::optional<bool> printerDefaulted;
        std::optional<QString> previousKotStatus, newKotStatus, action;

        static PrintedItem fromJson(const Json &json);
        Json toJson() const;
    };

    struct KOTItems
    {
        std::optional<QString> key, lineId, name;
        std::optional<qint64> qty;
        std::optional<QString> lineType;
        QList<qint64> printerNos;
        std::optional<bool> printerDefaulted;

        static KOTItems fromJson(const Json &json);
        Json toJson() const;
    };

    struct Meta
    {
        std::optional<QString> driver;
        std::optional<qint64> bytes, widthChars;

        static Meta fromJson(const Json &json);
        Json toJson() const;
    };

    struct Job
    {
        std::optional<qint64> printerNo;
        std::optional<QString> output, kind, payloadBase64, preview;
        std::optional<qint64> printableItems;
        QList<KOTItems> items;
        std::optional<Meta> meta;

        static Job fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<bool> ok;
    std::optional<QString> output, kind, resultStatus, printType;
    QList<qint64> printers;
    std::optional<qint64> printableItems;
    QList<Job> jobs;
    std::optional<bool> orderUpdated;
    std::optional<KotLog> kotLog;
    QList<PrintedItem> printedItems;

    static KotRenderModel fromJson(const Json &json);
    Json toJson() const;
};

} // namespace orvek
