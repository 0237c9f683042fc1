#pragma once

class QObject;

namespace orvek {

QObject *createCustomerBinding();

} // namespace orvek
