#pragma once

#include "reports/services/report_service.h"

namespace orvek {

// The chart screens read the same templates and rows as the report screens.
using ChartServices = ReportService;

} // namespace orvek
