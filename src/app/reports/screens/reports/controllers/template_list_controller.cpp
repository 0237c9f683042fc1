#include "reports/screens/reports/controllers/template_list_controller.h"

#include "people/controllers/permission_controller.h"
#include "core/registry.h"
#include "core/router.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>

namespace orvek {

TemplateListController::TemplateListController(Setup setup, std::optional<ReportService> service, QObject *parent)
    : LoadingController(parent), setup_(std::move(setup)),
      service_(service ? *service : ReportService(BackendClient::instance())), templates_(setup_.fallbackName)
{
}

void TemplateListController::onInit()
{
    if (auto *permissions = ControllerRegistry::instance().find<PermissionController>())
        permissionWatch_ = connect(permissions, &PermissionController::permissionChanged, this,
                                   [this](const QString &code) {
                                       if (code == setup_.permission)
                                           emit canOpenChanged();
                                   });
    refresh();
}

void TemplateListController::onClose()
{
    disconnect(permissionWatch_);
}

bool TemplateListController::canOpen() const
{
    const auto *permissions = ControllerRegistry::instance().find<PermissionController>();
    return permissions && permissions->isAllowed(setup_.permission);
}

void TemplateListController::refresh()
{
    auto load = fetchReportTemplates();
    Q_UNUSED(load);
}

QCoro::Task<> TemplateListController::fetchReportTemplates()
{
    QPointer<TemplateListController> self(this);
    setLoading(true);
    auto read = service_.getReportTemplates();
    std::optional<QList<ReportTemplateModel>> templates = co_await read;
    if (!self)
        co_return;
    // A failed read shows as no templates; the service has reported it.
    templates_.setTemplates(templates.value_or(QList<ReportTemplateModel>()));
    setLoading(false);
}

void TemplateListController::open(int row)
{
    if (!canOpen() || row < 0 || row >= templates_.count())
        return;
    Router::instance().push(setup_.openRoute, QVariant::fromValue(templates_.templates().at(row)));
}

} // namespace orvek
