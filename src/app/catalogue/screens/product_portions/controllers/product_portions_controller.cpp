/*
 * Feeds the shared catalogue table with portion types: it reads them through
 * ProductPortionServices, turns each into a row, deletes by id and announces changes through
 * CatalogueEvents.
 */
#include "catalogue/screens/product_portions/controllers/product_portions_controller.h"

#include "core/registry.h"
#include "catalogue/catalogue_events.h"

namespace orvek {

ProductPortionsController::ProductPortionsController(ProductPortionServices service, QObject *parent)
    : CatalogueTableController(parent), service_(service)
{
}

QCoro::Task<std::optional<QList<CatalogueRow>>> ProductPortionsController::readRows(std::optional<QString> filter)
{
    auto read = service_.fetchPortions(filter);
    const std::optional<QList<ProductPortionModel>> portions = co_await read;
    // No answer stays nullopt, while an answer without portions becomes an empty list, so the
    // caller can tell them apart.
    if (!portions)
        co_return std::nullopt;
    QList<CatalogueRow> rows;
    // A portion without a print label still gets the "Print Label: " text, with nothing after it.
    for (const ProductPortionModel &portion : *portions)
        rows.append({portion.idText(), portion.label,
                     QStringLiteral("Print Label: ") + portion.printLabel.value_or(QString()),
                     QVariant::fromValue(portion)});
    co_return rows;
}

QCoro::Task<bool> ProductPortionsController::deleteRemote(QString id)
{
    auto removal = service_.deletePortion(id);
    const bool deleted = co_await removal;
    co_return deleted;
}

void ProductPortionsController::reloadSalesScreen()
{
    emit CatalogueEvents::instance().portionsChanged();
}

} // namespace orvek
