#pragma once

class QObject;

namespace orvek {

// "/create-floor": the floor editor.
QObject *createFloorBinding();

} // namespace orvek
