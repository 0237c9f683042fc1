#pragma once

class QObject;

namespace orvek {

// "/label-printer": registers LabelPrinterController lazily and hands it to the view.
QObject *labelPrinterBinding();

} // namespace orvek
