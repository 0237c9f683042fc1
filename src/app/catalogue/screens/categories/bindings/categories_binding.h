#pragma once

class QObject;

namespace orvek {

// "/categories": registers CategoriesController lazily and hands it to the view.
QObject *categoriesBinding();

} // namespace orvek
