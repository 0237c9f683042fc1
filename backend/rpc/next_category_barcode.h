#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "get_next_category_barcode" {"p_store_id", "p_category_id"}: the barcode the
// product editor proposes for a new product of a category of the caller's store.
// Answers {"ok": true, "number", "prefix" (null when the category has none),
// "barcode", "pad_length": 5, "category_id", "category_name"}: the number is one
// more than the largest among the store's barcodes made of that prefix and five
// digits (1 when there is none). Nothing is reserved: two editors asking at once
// get the same barcode, and the products' unique key refuses the second save.
// A category of another store, or none, is refused (404 "P0002"); another store's
// id in p_store_id is 403.
CallResult nextCategoryBarcode(CallContext &ctx);

} // namespace orvek::backend::rpc
