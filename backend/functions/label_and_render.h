#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "label_and_render": {"product_id", "copies"}. Renders the product's shelf
// label as ZPL: its name, its price with the store's currency code and its
// barcode (EAN-13 when the barcode is a valid one, else Code 128), repeated
// "copies" times by the printer (^PQ). A product not of the caller's store is
// 404 "Product not found"; copies must be a whole number from 1 to 999, else
// 400. Answers {"ok": true, "output": "zpl", "payload_base64": the ZPL's
// bytes as a JSON array of numbers, "payload_text": the ZPL,
// "meta": {"driver": "zpl"}}.
rpc::CallResult labelAndRender(rpc::CallContext &context);

} // namespace orvek::backend::functions
