#pragma once

class QObject;

namespace orvek {

QObject *storedetailsBinding();

} // namespace orvek
