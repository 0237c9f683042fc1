#pragma once

#include "core/loading_controller.h"
#include "reports/models/report_template_list.h"
#include "reports/services/report_service.h"

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// A list of the report templates that opens one of them on another route, for the
// member holding one permission. The reports and the charts lists are two of these.
class TemplateListController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the reports and charts lists")
    Q_PROPERTY(orvek::ReportTemplateList *templates READ templates CONSTANT)
    Q_PROPERTY(bool canOpen READ canOpen NOTIFY canOpenChanged)
public:
    struct Setup
    {
        QString openRoute;      // the route a template opens
        QString permission;     // the code a member needs to open one
        QString fallbackName;   // the translation key of the name of a template without one
    };

    TemplateListController(Setup setup, ReportService service, QObject *parent = nullptr);

    void onInit() override;

    QCoro::Task<> fetchReportTemplates();

    ReportTemplateList *templates() { return &templates_; }
    // Read from the registered permission controller; off when none is registered.
    bool canOpen() const;

    // The view's actions.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void open(int row);

signals:
    void canOpenChanged();

private:

    Setup setup_;
    ReportService service_;
    ReportTemplateList templates_;
};

} // namespace orvek
