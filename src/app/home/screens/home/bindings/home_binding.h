#pragma once

class QObject;

namespace orvek {

// Route "/home": the home page, the sales order, the menu (and, once it exists,
// the table board), each built at its first lookup and again after a release.
QObject *homeBinding();

} // namespace orvek
