/*
 * Turns the text of a render answer into a RenderPrintModel and back. The free function parses and
 * checks the outer shape, then fromJson picks out the fields.
 */
#include "sales/models/render_print_model.h"

namespace orvek {

RenderPrintModel::Meta RenderPrintModel::Meta::fromJson(const Json &json)
{
    return {jsonfield::integer(json, "bytes"), jsonfield::integer(json, "width_chars")};
}

Json RenderPrintModel::Meta::toJson() const
{
    return {{"bytes", jsonfield::value(bytes)}, {"width_chars", jsonfield::value(widthChars)}};
}

RenderPrintModel RenderPrintModel::fromJson(const Json &json)
{
    RenderPrintModel model;
    model.output = jsonfield::text(json, "output");
    model.payloadBase64 = jsonfield::text(json, "payload_base64");
    model.preview = jsonfield::text(json, "preview");
    // Meta is read only when present, and must then be an object.
    if (const auto meta = jsonfield::any(json, "meta"))
        model.meta = Meta::fromJson(jsonfield::requireObject(*meta, "meta"));
    return model;
}

Json RenderPrintModel::toJson() const
{
    using jsonfield::value;
    // Without a meta the key is still written, with a default Json, which is null.
    return {{"output", value(output)}, {"payload_base64", value(payloadBase64)}, {"preview", value(preview)},
            {"meta", meta ? meta->toJson() : Json()}};
}

RenderPrintModel renderPrintModelFromJson(const std::string &text)
{
    // The false argument makes the parser return a discarded value instead of throwing, so bad
    // text surfaces as ModelFormatError.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        throw ModelFormatError("the render answer is not JSON");
    return RenderPrintModel::fromJson(jsonfield::requireObject(json, "render answer"));
}

} // namespace orvek
