#pragma once

class QObject;

namespace orvek {

// "/floors": the floors list.
QObject *floorsBinding();

} // namespace orvek
