#pragma once

class QObject;

namespace orvek {

// "/create-cetegory": registers CreateCetegoryController lazily with the route's
// argument and hands it to the view.
QObject *createCetegoryBinding();

} // namespace orvek
