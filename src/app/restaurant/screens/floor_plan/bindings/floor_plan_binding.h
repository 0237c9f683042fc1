#pragma once

class QObject;

namespace orvek {

// "/floor-plan": the floor plan editor and, for its list mode, the lists' controllers.
QObject *floorPlanBinding();

} // namespace orvek
