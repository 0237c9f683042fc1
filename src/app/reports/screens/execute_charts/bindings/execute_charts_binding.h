#pragma once

class QObject;

namespace orvek {

QObject *executeChartsBinding();

} // namespace orvek
