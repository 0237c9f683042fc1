#pragma once

class QObject;

namespace orvek {

// "/create-price-list": registers CreatePriceListController lazily and hands it to the view.
QObject *createPriceListBinding();

} // namespace orvek
