/*
 * Lists, creates, renames and deletes the rows of "product_categories". Both writes go through
 * writeUniquelyKeyed with the rules from categoryWriteRules, so a refusal comes back as an entry
 * for "name" or for "_general". The store is taken from the session on each write: a create stores
 * it in the row, an update uses it as a filter beside the id. Reading and deleting are left to the
 * shared readList and deleteStoreRow.
 */
#include "catalogue/services/categories_services.h"

#include "core/services/list_read.h"
#include "core/session/session.h"
#include "names/name_kinds.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString categoryTable = QStringLiteral("product_categories");

UniqueKeyRules categoryWriteRules(const QString &operation)
{
    // The length test has to come first: a message holding both texts would otherwise be answered
    // as a name already in use. The name test looks for the bare word, not for a full constraint
    // name as namedKeyRules does.
    return {.operation = operation,
            .fieldOf = [](const QString &lower) -> std::optional<CatalogueWriteAnswer> {
                if (lower.contains(QLatin1String("value too long")))
                    return CatalogueWriteAnswer{{QStringLiteral("name"), categoryNameTooLongMessage()}};
                if (lower.contains(QLatin1String("name")))
                    return CatalogueWriteAnswer{{QStringLiteral("name"), QStringLiteral("This category name is already in use.")}};
                return std::nullopt;
            },
            .generalText = [](const QString &) { return QStringLiteral("Duplicate value violates unique constraint."); }};
}

} // namespace

QString categoryNameTooLongMessage()
{
    // The number comes from the names library, so this text follows the limit when it changes
    // there.
    return QStringLiteral("Category name must be at most %1 characters").arg(names::longestName(names::NameKind::Category));
}

CategoriesServices::CategoriesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<CategoriesModel>>> CategoriesServices::fetchCategories() const
{
    // Copied to a local so that the closure captures the client and not this. The client must
    // outlive the read.
    BackendClient *client = client_;
    auto query = [client]() {
        return client->from(categoryTable)
            .select()
            .order(QStringLiteral("name"), true, false)
            .execute();
    };
    auto read = readList<CategoriesModel>(QStringLiteral("fetchCategories"), query);
    co_return co_await read;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> CategoriesServices::createCategory(QString name) const
{
    const std::optional<QString> storeId = sessionStoreId(*client_);
    const Json row = {{"name", name.toStdString()}, {"store_id", jsonfield::value(storeId)}};
    BackendClient *client = client_;
    auto write = [client, row]() { return client->from(categoryTable).insert(row).execute(); };
    auto written = writeUniquelyKeyed(categoryWriteRules(QStringLiteral("createCategory")), write, std::nullopt);
    co_return co_await written;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> CategoriesServices::updateCategory(QString id, QString name) const
{
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    // Only the name is sent, so the row's other columns keep their values.
    const Json values = {{"name", name.toStdString()}};
    BackendClient *client = client_;
    auto write = [client, values, id, storeId]() {
        return client->from(categoryTable)
            .update(values)
            .eq(QStringLiteral("id"), id)
            .eq(QStringLiteral("store_id"), storeId)
            .execute();
    };
    auto written = writeUniquelyKeyed(categoryWriteRules(QStringLiteral("updateCategory")), write, std::nullopt);
    co_return co_await written;
}

QCoro::Task<bool> CategoriesServices::deleteCategory(QString id) const
{
    auto removed = deleteStoreRow(*client_, QStringLiteral("deleteCategory"), categoryTable, id);
    co_return co_await removed;
}

} // namespace orvek
