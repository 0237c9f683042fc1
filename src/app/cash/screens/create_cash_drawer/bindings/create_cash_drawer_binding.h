#pragma once

class QObject;

namespace orvek {

QObject *createCashDrawerBinding();

} // namespace orvek
