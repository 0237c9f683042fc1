/*
 * Loads the report templates into a list when the controller starts or is refreshed, and pushes
 * the chosen one to the route named in the setup. The permission gates opening only; the list is
 * read without it.
 */
#include "reports/screens/reports/controllers/template_list_controller.h"

#include "core/session/session.h"
#include "core/router.h"

#include <QPointer>

namespace orvek {

// setup_ is declared before templates_, so its fallback name is ready when the list is built from
// it.
TemplateListController::TemplateListController(Setup setup, ReportService service, QObject *parent)
    : LoadingController(parent), setup_(std::move(setup)),
      service_(std::move(service)), templates_(setup_.fallbackName)
{
    connect(this, &Controller::sessionChanged, this, &TemplateListController::canOpenChanged);
}

void TemplateListController::onInit()
{
    refresh();
}

bool TemplateListController::canOpen() const
{
    return session() && session()->isAllowed(setup_.permission);
}

void TemplateListController::refresh()
{
    auto load = fetchReportTemplates();
    Q_UNUSED(load);
}

QCoro::Task<> TemplateListController::fetchReportTemplates()
{
    // The controller may be destroyed while the read is awaited, so self is checked before a
    // member is touched again.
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
