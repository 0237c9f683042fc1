#pragma once

class QObject;

namespace orvek {

QObject *billsBinding();

} // namespace orvek
