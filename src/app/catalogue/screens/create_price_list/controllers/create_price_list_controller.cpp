/*
 * Fills in the price list parts of the shared catalogue editor: the starting texts, the row to
 * write and the refresh after a save. Whether edited_ holds a model decides between updating and
 * creating.
 */
#include "catalogue/screens/create_price_list/controllers/create_price_list_controller.h"
#include "core/utils/name_check.h"

#include "core/registry.h"
#include "catalogue/catalogue_events.h"
#include "catalogue/screens/price_list/controllers/price_list_controller.h"

namespace orvek {

namespace {

std::optional<PriceListModel> editedPriceList(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<PriceListModel>())
        return argument.value<PriceListModel>();
    return std::nullopt;
}

} // namespace

// The argument is unpacked twice because the base class needs the editing flag before the member
// edited_ exists.
CreatePriceListController::CreatePriceListController(PriceListServices service, QVariant argument, QObject *parent)
    : CatalogueEditorController(editedPriceList(argument).has_value(), parent), service_(service),
      edited_(editedPriceList(argument))
{
    if (edited_) {
        setCode(edited_->codeText());
        setTitle(edited_->nameText());
    }
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> CreatePriceListController::writeRow()
{
    PriceListModel row;
    if (edited_)
        row.id = edited_->id;
    row.code = code().trimmed();
    row.name = namecheck::kept(title());
    // An edited list that carries no active flag is written as active, just like a new one.
    row.active = edited_ ? edited_->active.value_or(true) : true;
    if (edited_) {
        auto write = service_.updatePriceList(row);
        co_return co_await write;
    }
    auto write = service_.createPriceList(row);
    co_return co_await write;
}

void CreatePriceListController::reloadAfterSave()
{
    auto &registry = ControllerRegistry::instance();
    // The list screen is refreshed only if its controller is registered; other listeners learn of
    // the change from the signal.
    if (registry.isRegistered<PriceListController>())
        registry.find<PriceListController>()->fetchPriceLists(false);
    emit CatalogueEvents::instance().priceListsChanged();
}

} // namespace orvek
