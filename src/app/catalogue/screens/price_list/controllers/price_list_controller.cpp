/*
 * Feeds the shared catalogue table with price lists: it reads them through the service, deletes
 * one by id and announces changes.
 */
#include "catalogue/screens/price_list/controllers/price_list_controller.h"

#include "core/registry.h"
#include "catalogue/catalogue_events.h"

namespace orvek {

PriceListController::PriceListController(PriceListServices service, QObject *parent)
    : CatalogueTableController(parent), service_(service)
{
}

QCoro::Task<std::optional<QList<CatalogueRow>>> PriceListController::readRows(std::optional<QString> filter)
{
    auto read = service_.fetchPriceLists(filter);
    const std::optional<QList<PriceListModel>> lists = co_await read;
    // A read without an answer stays nullopt, distinct from an answer with no price lists, which
    // gives an empty list.
    if (!lists)
        co_return std::nullopt;
    QList<CatalogueRow> rows;
    // The last field carries the whole model, so it travels with its row.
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
    emit CatalogueEvents::instance().priceListsChanged();
}

} // namespace orvek
