#include "catalogue/screens/price_list/controllers/price_list_controller.h"

#include "core/registry.h"
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek {

PriceListController::PriceListController(PriceListServices service, QObject *parent)
    : CatalogueTableController(parent), service_(service)
{
}

QCoro::Task<std::optional<QList<CatalogueRow>>> PriceListController::readRows(std::optional<QString> filter)
{
    auto read = service_.fetchPriceLists(filter);
    const std::optional<QList<PriceListModel>> lists = co_await read;
    if (!lists)
        co_return std::nullopt;
    QList<CatalogueRow> rows;
    for (const PriceListModel &list : *lists)
        rows.append({list.idText(), list.name, QString(), QVariant::fromValue(list)});
    co_return rows;
}

QCoro::Task<bool> PriceListController::deleteRemote(QString id)
{
    auto removal = service_.deletePriceList(id);
    const bool deleted = co_await removal;
    co_return deleted;
}

void PriceListController::reloadSalesScreen()
{
    auto &registry = ControllerRegistry::instance();
    if (registry.isRegistered<BillingController>())
        registry.find<BillingController>()->fetchPriceList();
}

} // namespace orvek
