#pragma once

class QObject;

namespace orvek {

// "/bill-preview": registers BillPreviewController lazily and hands it to the view.
QObject *billPreviewBinding();

} // namespace orvek
