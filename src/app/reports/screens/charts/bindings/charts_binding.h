#pragma once

class QObject;

namespace orvek {

QObject *chartsBinding();

} // namespace orvek
