#pragma once

#include "core/utils/json_fields.h"

#include <QByteArray>

namespace orvek {

// The answer of "label_and_render". Its "payload_base64" is, despite the name,
// a JSON array of byte values; it is kept as read and turned into bytes only
// where it is printed.
struct RenderLabelPrinterModel
{
    struct Meta
    {
        std::optional<QString> driver;

        static Meta fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<bool> ok;
    std::optional<QString> output;
    std::optional<Json> payloadBase64;
    std::optional<QString> payloadText;
    std::optional<Meta> meta;

    static RenderLabelPrinterModel fromJson(const Json &json);
    Json toJson() const;

    // The label's bytes: empty when absent; throws ModelFormatError when the
    // payload is not a list of numbers from 0 to 255.
    QByteArray payloadBytes() const;
};

} // namespace orvek
