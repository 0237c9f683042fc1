#pragma once

class QObject;

namespace orvek {

// "/product-portions": registers ProductPortionsController lazily and hands it to the view.
QObject *productPortionsBinding();

} // namespace orvek
