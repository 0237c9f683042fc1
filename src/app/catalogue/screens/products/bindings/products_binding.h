#pragma once

class QObject;

namespace orvek {

// "/products": registers ProductsController and, for the second tab,
// CategoriesController lazily; hands the first to the view.
QObject *productsBinding();

} // namespace orvek
