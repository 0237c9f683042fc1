#pragma once

class QObject;

namespace orvek {

// "/create-product-modifier": registers CreateProductModifierController lazily and hands it to the view.
QObject *createProductModifierBinding();

} // namespace orvek
