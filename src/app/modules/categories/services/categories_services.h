/*
 * Declares an asynchronous read of product categories through a backend client that it points to
 * but does not own.
 */
#pragma once

#include "modules/categories/models/categories_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads of "product_categories".
class CategoriesServices
{
public:
    explicit CategoriesServices(BackendClient &client);
    QCoro::Task<std::optional<QList<CategoriesModel>>> fetchCategories() const;

private:
    BackendClient *client_;
};

} // namespace orvek
