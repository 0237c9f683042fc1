#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::functions {

// "bulk-product-import": {"store_id", "csv"}. Adds the products of a CSV text
// to the caller's store ("store_id" must be that store, else 403; at most
// 5 MiB of text, else 413). The header names the columns in any order, matched
// without regard to case or surrounding blanks: Category, Barcode,
// Product Name, Tax and Price are required (else 400, nothing added), SKU is
// optional. Each row needs a name and a category, a price that is a decimal
// of at least 0 (rounded to cents) and a tax written "10%" or "10"; a
// category is matched by name regardless of case, a tax by rate, and either
// is created when the store has none. A row with a problem, or whose name or
// barcode the store or an earlier row already has, is skipped and named.
// Answers {"message", "total_rows", "inserted", "skipped",
// "new_categories_created", "new_taxes_created", "errors": [{"row",
// "message"}] (at most 100)}. Everything happens in the request's
// transaction: a failure other than a skipped row leaves nothing behind.
rpc::CallResult bulkProductImport(rpc::CallContext &context);

// Tests only: the import raises an internal failure on reaching this data row
// (1 is the first row after the header); 0 turns it off.
void failBulkImportAtRowForTests(int dataRow);

} // namespace orvek::backend::functions
