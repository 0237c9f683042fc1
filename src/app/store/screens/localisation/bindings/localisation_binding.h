#pragma once

class QObject;

namespace orvek {

// "/localisation": works on the permanent LocalisationController; builds one only
// when none is registered.
QObject *localisationBinding();

} // namespace orvek
