#pragma once

class QObject;

namespace orvek {

// Route "/menu": the main menu on its own.
QObject *menuBinding();

} // namespace orvek
