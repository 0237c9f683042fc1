#pragma once

#include "reports/screens/reports/controllers/template_list_controller.h"

namespace orvek {

// The report templates; a member who may export reports opens one to run it.
class ReportsController : public orvek::TemplateListController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ReportsBinding")
public:
    explicit ReportsController(ReportService service, QObject *parent = nullptr)
        : TemplateListController({QStringLiteral("/execute-report"), QStringLiteral("reports.export"),
                                  QStringLiteral("report")},
                                 std::move(service), parent)
    {
    }
};

} // namespace orvek
