/*
 * Prints data sent by the caller as one kind of document for the caller's store. It checks the
 * kind, any right that kind requires and the shape of the data, then leaves layout, store profile
 * and rendering to printDocument.
 */
#include "backend/functions/render_print_v2.h"

#include "backend/functions/print_documents.h"
#include "backend/http/api_error.h"

namespace orvek::backend::functions {

using Json = nlohmann::ordered_json;

rpc::CallResult renderPrintV2(rpc::CallContext &context)
{
    const std::string &storeId = context.ownStore(rpc::kNamedStore);
    const Json &body = context.body;
    const Json kind = body.value("kind", Json());
    if (!kind.is_string() || kind.get<std::string>().empty())
        throw errors::badRequest("kind must be a text");
    // Printing needs no right of its own; a kind that a screen gates keeps its gate.
    if (context.declaresVariant(kind.get<std::string>()))
        context.requireVariant(kind.get<std::string>());
    Json data = body.value("data", Json());
    // Missing data and an explicit null both print as an empty object; an array, text or number is
    // refused below, before printDocument would silently replace it.
    if (data.is_null())
        data = Json::object();
    if (!data.is_object())
        throw errors::badRequest("data must be an object");

    const PrintedDocument printed = printDocument(context.db, storeId, kind.get<std::string>(), data);
    return rpc::CallResult::ok(Json{{"output", "escpos"},
                                    {"payload_base64", printed.escpos.toBase64().toStdString()},
                                    {"preview", printed.preview},
                                    {"meta", {{"bytes", printed.escpos.size()}, {"width_chars", printed.widthChars}}}});
}

} // namespace orvek::backend::functions
