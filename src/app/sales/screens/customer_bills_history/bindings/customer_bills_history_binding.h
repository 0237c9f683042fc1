#pragma once

class QObject;

namespace orvek {

QObject *customerBillsHistoryBinding();

} // namespace orvek
