#pragma once

class QObject;

namespace orvek {

// "/terminal": registers TerminalController lazily for the route's device, if any.
QObject *terminalBinding();

} // namespace orvek
