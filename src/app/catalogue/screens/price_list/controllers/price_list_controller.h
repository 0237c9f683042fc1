/*
 * Adapts the shared catalogue table to price lists: the overrides supply the rows, the deletion,
 * the editor's route and the dialog texts, while loading runs through the base class's fetch.
 */
#pragma once

#include "catalogue/controllers/catalogue_table_controller.h"
#include "catalogue/services/price_list_services.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/price-list": the store's price lists by name, searched by name.
class PriceListController : public orvek::CatalogueTableController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by PriceListBinding")
public:
    explicit PriceListController(PriceListServices service, QObject *parent = nullptr);

    // isSearch goes to the base class's fetch unchanged; by default the call is a plain load.
    QCoro::Task<> fetchPriceLists(bool isSearch = false) { return fetch(isSearch); }

protected:
    QCoro::Task<std::optional<QList<CatalogueRow>>> readRows(std::optional<QString> filter) override;
    QCoro::Task<bool> deleteRemote(QString id) override;
    void reloadSalesScreen() override;
    QString editorRoute() const override { return QStringLiteral("/create-price-list"); }
    QString deleteTitle() const override { return QStringLiteral("Delete price list?"); }
    QString missingTitle() const override { return QStringLiteral("this price list"); }

private:
    PriceListServices service_;
};

} // namespace orvek
