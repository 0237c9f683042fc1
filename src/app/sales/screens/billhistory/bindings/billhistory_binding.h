#pragma once

class QObject;

namespace orvek {

QObject *billhistoryBinding();

} // namespace orvek
