#pragma once

#include "catalogue/models/categories_model.h"
#include "catalogue/services/catalogue_writes.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// What the editor and a refused write say of a name longer than a category takes.
QString categoryNameTooLongMessage();

// Reads and writes of "product_categories", in the store of the client's session.
// No operation raises: refusals are logged, reported (a name clash only logged) and
// answered with the empty value or a field map.
class CategoriesServices
{
public:
    explicit CategoriesServices(BackendClient &client);
    QCoro::Task<std::optional<QList<CategoriesModel>>> fetchCategories() const;
    // Nothing on success; {"name": ...} for a name in use or too long, else {"_general": ...}.
    QCoro::Task<std::optional<CatalogueWriteAnswer>> createCategory(QString name) const;
    QCoro::Task<std::optional<CatalogueWriteAnswer>> updateCategory(QString id, QString name) const;
    QCoro::Task<bool> deleteCategory(QString id) const;

private:
    BackendClient *client_;
};

} // namespace orvek
