/*
 * Adapts the shared catalogue table to portion types, with overrides for the rows, the deletion,
 * the editor's route and the dialog texts.
 */
#pragma once

#include "catalogue/controllers/catalogue_table_controller.h"
#include "catalogue/services/product_portion_services.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/product-portions": the store's portion types by sort order, searched by label.
class ProductPortionsController : public orvek::CatalogueTableController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ProductPortionsBinding")
public:
    explicit ProductPortionsController(ProductPortionServices service, QObject *parent = nullptr);

    // Public because the portion editor calls it with false after a save, to reload this list.
    QCoro::Task<> fetchPortions(bool isSearch = false) { return fetch(isSearch); }

protected:
    QCoro::Task<std::optional<QList<CatalogueRow>>> readRows(std::optional<QString> filter) override;
    QCoro::Task<bool> deleteRemote(QString id) override;
    // Emits the same event as the portion editor does after a save.
    void reloadSalesScreen() override;
    QString editorRoute() const override { return QStringLiteral("/create-product-portion"); }
    QString deleteTitle() const override { return QStringLiteral("Delete portion?"); }
    QString missingTitle() const override { return QStringLiteral("this portion"); }

private:
    ProductPortionServices service_;
};

} // namespace orvek
