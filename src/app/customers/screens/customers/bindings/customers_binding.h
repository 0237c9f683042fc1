#pragma once

class QObject;

namespace orvek {

QObject *customersBinding();

} // namespace orvek
