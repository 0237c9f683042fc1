#pragma once

#include "core/loading_controller.h"
#include "cash/models/cash_drawer_list_model.h"
#include "cash/services/cash_drawer_service.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The cash drawers screen: the store's drawers, narrowed by name, and their delete.
class CashDrawersController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CashDrawersBinding")
    Q_PROPERTY(orvek::CashDrawerListModel *drawers READ drawers CONSTANT)
    Q_PROPERTY(QString search READ search NOTIFY searchChanged)
public:
    explicit CashDrawersController(BackendClient &client, QObject *parent = nullptr);

    void onInit() override;

    CashDrawerListModel *drawers() { return &shown_; }
    QString search() const { return search_; }

    QCoro::Task<> fetchDrawers();
    QCoro::Task<bool> deleteDrawer(QString id);

    // Every change of the search field: the fetched drawers whose name holds the
    // text; an empty text fetches them again.
    Q_INVOKABLE void setSearch(const QString &text);
    Q_INVOKABLE void refresh() { fetchDrawers(); }
    // Asks "Delete drawer?" and deletes the drawer of that row.
    Q_INVOKABLE void confirmDelete(int row) { askAndDelete(row); }
    Q_INVOKABLE void openCreate();
    Q_INVOKABLE void openEdit(int row);
    Q_INVOKABLE void leave();

signals:
    void searchChanged();

private:
    QCoro::Task<> askAndDelete(int row);
    QCoro::Task<> openEditor(QVariant argument);
    void showMatching();

    CashDrawerService service_;
    CashDrawerListModel shown_;
    QList<CashDrawerModel> fetched_;
    QString search_;
};

} // namespace orvek
