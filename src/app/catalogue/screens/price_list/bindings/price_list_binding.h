#pragma once

class QObject;

namespace orvek {

// "/price-list": registers PriceListController lazily and hands it to the view.
QObject *priceListBinding();

} // namespace orvek
