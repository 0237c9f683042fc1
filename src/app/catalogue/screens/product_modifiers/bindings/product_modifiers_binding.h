#pragma once

class QObject;

namespace orvek {

// "/product-modifiers": registers ProductModifiersController lazily and hands it to the view.
QObject *productModifiersBinding();

} // namespace orvek
