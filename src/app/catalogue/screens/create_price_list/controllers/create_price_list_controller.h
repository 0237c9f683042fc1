#pragma once

#include "catalogue/controllers/catalogue_editor_controller.h"
#include "catalogue/services/price_list_services.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/create-price-list": a new price list, or the one given; its active flag is
// kept as it was (new lists are active).
class CreatePriceListController : public orvek::CatalogueEditorController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreatePriceListBinding")
public:
    CreatePriceListController(PriceListServices service, QVariant argument, QObject *parent = nullptr);

    QCoro::Task<> savePriceList() { return saveRow(); }

protected:
    QCoro::Task<std::optional<CatalogueWriteAnswer>> writeRow() override;
    QString titleKey() const override { return QStringLiteral("name"); }
    names::NameKind titleKind() const override { return names::NameKind::PriceList; }
    void reloadAfterSave() override;
    const char *savedMessageKey() const override { return "price_list_saved"; }

private:
    PriceListServices service_;
    std::optional<PriceListModel> edited_;
};

} // namespace orvek
