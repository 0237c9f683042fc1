#pragma once

class QObject;

namespace orvek {

QObject *restaurantBinding();

} // namespace orvek
