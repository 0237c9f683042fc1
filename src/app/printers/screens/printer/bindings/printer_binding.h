#pragma once

class QObject;

namespace orvek {

// "/printer": registers PrinterController lazily and hands it to the view.
QObject *printerBinding();

} // namespace orvek
