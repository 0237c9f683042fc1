#pragma once

#include "catalogue/models/product_model.h"

#include <string_view>

namespace orvek {

// Reads a JSON array of product rows straight into records as the text is
// scanned, without a JSON tree of the whole answer (a catalogue of 100,000 rows
// is tens of megabytes). The records, and the refusals, are those that reading
// each element with ProductModel::fromJson gives: the first bad row fails the
// whole list, text that is not JSON fails it as such.
// A large text is cut between rows and its parts read side by side.
QList<ProductModel> readProductList(std::string_view text);
// The same with parts of at least pieceBytes (a whole text shorter than that is
// read at once).
QList<ProductModel> readProductList(std::string_view text, std::size_t pieceBytes);

} // namespace orvek
