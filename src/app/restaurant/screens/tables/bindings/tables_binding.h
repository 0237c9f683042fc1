#pragma once

class QObject;

namespace orvek {

// "/tables": the tables and floors lists.
QObject *tablesBinding();
// The tables list's controllers and the floors list's, which its second tab shows.
void registerTablesListControllers();

} // namespace orvek
