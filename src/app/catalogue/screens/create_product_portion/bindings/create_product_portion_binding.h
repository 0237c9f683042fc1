#pragma once

class QObject;

namespace orvek {

// "/create-product-portion": registers CreateProductPortionController lazily and hands it to the view.
QObject *createProductPortionBinding();

} // namespace orvek
