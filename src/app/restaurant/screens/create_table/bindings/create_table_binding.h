#pragma once

class QObject;

namespace orvek {

// "/create-table": the table editor.
QObject *createTableBinding();

} // namespace orvek
