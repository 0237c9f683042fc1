#pragma once

#include "reports/services/chart_services.h"
#include "reports/screens/reports/controllers/template_list_controller.h"

namespace orvek {

// The report templates to chart; a member who may export charts opens one.
class ChartsController : public orvek::TemplateListController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ChartsBinding")
public:
    explicit ChartsController(ChartServices service, QObject *parent = nullptr)
        : TemplateListController({QStringLiteral("/execute-charts"), QStringLiteral("charts.export"),
                                  QStringLiteral("chart")},
                                 std::move(service), parent)
    {
    }
};

} // namespace orvek
