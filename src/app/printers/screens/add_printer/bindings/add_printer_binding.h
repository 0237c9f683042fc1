#pragma once

class QObject;

namespace orvek {

// "/add-printer": registers AddPrinterController lazily and hands it to the view.
QObject *addPrinterBinding();

} // namespace orvek
