#pragma once

class QObject;

namespace orvek {

// "/screen-printer": registers ScreenPrinterController lazily and hands it to the view.
QObject *screenPrinterBinding();

} // namespace orvek
