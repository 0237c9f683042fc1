#pragma once

#include "core/loading_controller.h"
#include "store/models/tax_list_model.h"
#include "store/services/taxsettings_service.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The store's taxes, searched by name; opens the editor and deletes after asking.
class TaxsettingsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by TaxsettingsBinding")
    Q_PROPERTY(orvek::TaxListModel *filteredTaxList READ filteredTaxList CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
public:
    explicit TaxsettingsController(TaxsettingsService service, QObject *parent = nullptr);

    void onInit() override;

    // The whole list when the search is empty, else the taxes whose lower-cased
    // name (an absent one counting as "") holds the lower-cased search, untrimmed.
    TaxListModel *filteredTaxList() { return &filtered_; }
    const QList<TaxsettingsModel> &taxes() const { return taxes_; }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);

    // A failed load leaves the list as it was.
    QCoro::Task<> fetchTaxs();
    QCoro::Task<> deleteTax(QString id);

    Q_INVOKABLE void refresh();
    // Asks "Delete tax?" first.
    Q_INVOKABLE void confirmDelete(int row);
    // The editor, for a new tax (row -1) or the tax at `row`; a saved tax reloads the list.
    Q_INVOKABLE void openEditor(int row = -1);

signals:
    void searchTextChanged();

private:
    QCoro::Task<> askAndDelete(TaxsettingsModel tax);
    QCoro::Task<> editAndReload(QVariant tax);
    void applyFilter();

    TaxsettingsService service_;
    QList<TaxsettingsModel> taxes_;
    TaxListModel filtered_;
    QString searchText_;
};

} // namespace orvek
