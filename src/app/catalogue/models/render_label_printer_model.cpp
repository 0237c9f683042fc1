/*
 * Reads the label renderer's answer, writes it back, and turns its payload into printable bytes.
 * The payload stays raw JSON between those steps, so its shape is checked when payloadBytes runs
 * and not while the answer is read.
 */
#include "catalogue/models/render_label_printer_model.h"

#include "json/ordered_json.h"

namespace orvek {

RenderLabelPrinterModel::Meta RenderLabelPrinterModel::Meta::fromJson(const Json &json)
{
    Meta m;
    m.driver = jsonfield::text(json, "driver");
    return m;
}

Json RenderLabelPrinterModel::Meta::toJson() const
{
    return Json{{"driver", jsonfield::value(driver)}};
}

RenderLabelPrinterModel RenderLabelPrinterModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &object = requireObject(json, "label answer");
    RenderLabelPrinterModel m;
    m.ok = boolean(object, "ok");
    m.output = text(object, "output");
    // Kept as any JSON value: a payload of the wrong shape does not stop the other fields from
    // being read here.
    m.payloadBase64 = any(object, "payload_base64");
    m.payloadText = text(object, "payload_text");
    m.meta = record<Meta>(object, "meta");
    return m;
}

Json RenderLabelPrinterModel::toJson() const
{
    using jsonfield::value;
    return Json{{"ok", value(ok)},
                {"output", value(output)},
                {"payload_base64", payloadBase64 ? *payloadBase64 : Json()},
                {"payload_text", value(payloadText)},
                {"meta", meta ? meta->toJson() : Json()}};
}

QByteArray RenderLabelPrinterModel::payloadBytes() const
{
    QByteArray bytes;
    if (!payloadBase64)
        return bytes;
    if (!payloadBase64->is_array())
        throw ModelFormatError("payload_base64 is not a list of bytes");
    bytes.reserve(qsizetype(payloadBase64->size()));
    for (const Json &value : *payloadBase64) {
        // The type test must come first, since get on a text would throw the JSON library's own
        // error instead of ModelFormatError. So 65 passes, while 65.0, "65", -1 and 256 are
        // refused.
        if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255)
            throw ModelFormatError("payload_base64 holds a value that is not a byte");
        // 200 becomes the single byte 0xC8, even where char is signed.
        bytes.append(char(value.get<int>()));
    }
    return bytes;
}

} // namespace orvek
