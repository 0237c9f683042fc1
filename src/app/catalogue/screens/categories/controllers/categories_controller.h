#pragma once

#include "core/loading_controller.h"
#include "catalogue/models/category_list_model.h"
#include "catalogue/services/categories_services.h"

#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The category list of "/categories" and of the products screen's second tab:
// searched locally by name, edited in "/create-cetegory", deleted after asking.
// A change also reloads the products screen's chips when that screen is open.
class CategoriesController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CategoriesBinding or ProductsBinding")
    Q_PROPERTY(orvek::CategoryListModel *categories READ categories CONSTANT)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
public:
    explicit CategoriesController(CategoriesServices service, QObject *parent = nullptr);

    void onInit() override;

    CategoryListModel *categories() { return &shown_; }
    const QList<CategoriesModel> &allCategories() const { return all_; }
    QString searchQuery() const { return searchQuery_; }
    // Runs the search at once, untrimmed.
    void setSearchQuery(const QString &query);

    QCoro::Task<> fetchCategories();
    void applySearch();
    QCoro::Task<> deleteCategory(QString id);

    Q_INVOKABLE void refresh() { fetchCategories(); }
    // The editor for a new category (row -1) or the shown row.
    Q_INVOKABLE void openEditor(int row = -1);
    Q_INVOKABLE void confirmDelete(int row);

signals:
    void searchQueryChanged();

private:
    QCoro::Task<> editAndReload(QVariant category);
    QCoro::Task<> askAndDelete(CategoriesModel category);
    void reloadProductsScreen();

    CategoriesServices service_;
    QList<CategoriesModel> all_;
    CategoryListModel shown_;
    QString searchQuery_;
};

} // namespace orvek
