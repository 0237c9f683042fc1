#pragma once

#include "printing/layout/layout_blocks.h"

namespace orvek::printing::layout {

// Turns block catalogue schemas into blocks of a layout document. Missing keys
// and values of the wrong simple kind take their defaults; a row or table schema
// whose cells are not a list, or a schema that is no object, makes no block
// (nothing). Blocks nested more than kMaxBlockDepth levels down are dropped. Each
// function throws json_limits::TooDeep for input nested beyond json_limits::kMaxDepth.
std::optional<Json> sanitizeBlockSchema(const Json &schema);
// Row cells: plain {"w","text","align"} or block cells {"w","block"}; non-objects dropped.
Json sanitizeRowCols(const Json &list);
// Table cells: always plain; a cell's "block" is not carried over.
Json sanitizeHeaderOrRow(const Json &list);

} // namespace orvek::printing::layout
