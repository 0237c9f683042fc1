#pragma once

class QObject;

namespace orvek {

QObject *deleteTransactionsBinding();

} // namespace orvek
