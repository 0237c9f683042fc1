/*
 * Reads the JSON answer of a print render into RenderPrint2Model and writes it back.
 * renderPrint2ModelFromJson is the way in from text: it parses, asks for an object at the top, and
 * passes it to the model's fromJson, which hands the inner objects to the nested records. Text
 * that is not JSON and a malformed "print_mode" are both reported as ModelFormatError.
 */
#include "sales/models/render_print2_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

RenderPrint2Model::Totals RenderPrint2Model::Totals::fromJson(const Json &json)
{
    // Values are matched by position, not by name, so their order must follow the declared
    // members. All five are read by the same call, so a swap still compiles and would put one
    // amount in another's field.
    return {jsonfield::money(json, "paid"), jsonfield::money(json, "subtotal"), jsonfield::money(json, "tax_total"),
            jsonfield::money(json, "grand_total"), jsonfield::money(json, "discount_total")};
}

Json RenderPrint2Model::Totals::toJson() const
{
    using jsonfield::value;
    return {{"paid", value(paid)}, {"subtotal", value(subtotal)}, {"tax_total", value(taxTotal)},
            {"grand_total", value(grandTotal)}, {"discount_total", value(discountTotal)}};
}

RenderPrint2Model::Result RenderPrint2Model::Result::fromJson(const Json &json)
{
    // Also matched by position. "sequence_no" and "invoice_no_seq" stand side by side and are both
    // integers, so the compiler would not notice them exchanged.
    return {jsonfield::text(json, "mode"),        jsonfield::record<Totals>(json, "totals"),
            jsonfield::text(json, "bill_id"),     jsonfield::text(json, "drawer_id"),
            jsonfield::text(json, "sequence_id"), jsonfield::integer(json, "sequence_no"),
            jsonfield::integer(json, "invoice_no_seq"), jsonfield::text(json, "invoice_number")};
}

Json RenderPrint2Model::Result::toJson() const
{
    using jsonfield::value;
    return {{"mode", value(mode)},           {"totals", jsonfield::value(totals)},
            {"bill_id", value(billId)},      {"drawer_id", value(drawerId)},
            {"sequence_id", value(sequenceId)}, {"sequence_no", value(sequenceNo)},
            {"invoice_no_seq", value(invoiceNoSeq)}, {"invoice_number", value(invoiceNumber)}};
}

RenderPrint2Model::Printer RenderPrint2Model::Printer::fromJson(const Json &json)
{
    return {jsonfield::text(json, "kind"), jsonfield::integer(json, "version")};
}

Json RenderPrint2Model::Printer::toJson() const
{
    return {{"kind", jsonfield::value(kind)}, {"version", jsonfield::value(version)}};
}

RenderPrint2Model RenderPrint2Model::fromJson(const Json &json)
{
    RenderPrint2Model model;
    model.ok = jsonfield::boolean(json, "ok");
    model.result = jsonfield::record<Result>(json, "result");
    // A missing "print_mode" leaves the list empty, and toJson then writes [], so absent and empty
    // are not told apart afterwards.
    if (const auto modes = jsonfield::any(json, "print_mode")) {
        if (!modes->is_array())
            throw ModelFormatError("print_mode is not a list");
        for (const auto &mode : *modes) {
            // One wrong entry fails the whole answer: a list holding a text and the number 1
            // throws. Without this test, get would throw the JSON library's own exception type
            // instead of ModelFormatError.
            if (!mode.is_string())
                throw ModelFormatError("print_mode holds a value that is not a text");
            model.printMode << QString::fromStdString(mode.get<std::string>());
        }
    }
    model.printEscposB64 = jsonfield::text(json, "print_escpos_b64");
    model.preview = jsonfield::text(json, "preview");
    model.printer = jsonfield::record<Printer>(json, "printer");
    return model;
}

Json RenderPrint2Model::toJson() const
{
    Json modes = Json::array();
    for (const QString &mode : printMode)
        modes.push_back(mode.toStdString());
    using jsonfield::value;
    return {{"ok", value(ok)}, {"result", jsonfield::value(result)}, {"print_mode", modes},
            {"print_escpos_b64", value(printEscposB64)}, {"preview", value(preview)}, {"printer", jsonfield::value(printer)}};
}

RenderPrint2Model renderPrint2ModelFromJson(const std::string &text)
{
    // The last argument turns parse exceptions off, so bad or empty text gives a discarded value
    // that must be tested before use.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded())
        throw ModelFormatError("the render answer is not JSON");
    // Valid JSON may still be a list or a bare number, so the object check is a separate step
    // after parsing.
    return RenderPrint2Model::fromJson(jsonfield::requireObject(json, "render answer"));
}

} // namespace orvek
