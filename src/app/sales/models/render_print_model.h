#pragma once

#include "core/utils/json_fields.h"

namespace orvek {

// The answer of "render_print_v2": a printout as ESC/POS bytes and a text preview.
struct RenderPrintModel
{
    struct Meta
    {
        std::optional<qint64> bytes;
        std::optional<qint64> widthChars;

        static Meta fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<QString> output;
    std::optional<QString> payloadBase64;
    std::optional<QString> preview;
    std::optional<Meta> meta;

    static RenderPrintModel fromJson(const Json &json);
    Json toJson() const;
};

RenderPrintModel renderPrintModelFromJson(const std::string &text);

} // namespace orvek
