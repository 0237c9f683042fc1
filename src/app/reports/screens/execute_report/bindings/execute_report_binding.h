#pragma once

class QObject;

namespace orvek {

QObject *executeReportBinding();

} // namespace orvek
