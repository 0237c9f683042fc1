/*
 * Connects portion types to the shared catalogue helpers in the "portion_types" table. Reads go
 * through readStoreList; creates and updates pass the model's JSON form to createStoreRecord and
 * updateStoreRecord, with rules that tell a code clash from a label clash.
 */
#include "catalogue/services/product_portion_services.h"

#include "core/services/store_scoped_read.h"

namespace orvek {

namespace {

const QString portionTypeTable = QStringLiteral("portion_types");

// The code is looked for before the label, and just one entry is answered. Renaming either
// constraint in the database without changing it here would turn its clash into a "_general"
// answer with the prefix.
UniqueKeyRules portionWriteRules(const QString &operation, const QString &otherRefusalPrefix)
{
    return namedKeyRules(operation,
                         {{"portion_types_store_id_code_key", "code", "This code is already in use."},
                          {"portion_types_store_id_label_key", "label", "This label is already in use."}},
                         otherRefusalPrefix);
}

} // namespace

ProductPortionServices::ProductPortionServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<ProductPortionModel>>> ProductPortionServices::fetchPortions(std::optional<QString> label) const
{
    // Searching and sorting use different columns here: the text is looked for in "label", while
    // the rows come ordered by "sort_order".
    auto read = readStoreList<ProductPortionModel>(
        *client_, {QStringLiteral("fetchPortions"), portionTypeTable, QStringLiteral("label"), QStringLiteral("sort_order")},
        label);
    co_return co_await read;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> ProductPortionServices::createPortion(ProductPortionModel portion) const
{
    auto written = createStoreRecord(
        *client_, portionTypeTable,
        portionWriteRules(QStringLiteral("createPortion"), QStringLiteral("Error creating portion: ")), portion.toJson());
    co_return co_await written;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> ProductPortionServices::updatePortion(ProductPortionModel portion) const
{
    auto written = updateStoreRecord(
        *client_, portionTypeTable,
        portionWriteRules(QStringLiteral("updatePortion"), QStringLiteral("Error updating portion: ")), portion.toJson());
    co_return co_await written;
}

QCoro::Task<bool> ProductPortionServices::deletePortion(QString id) const
{
    auto removed = deleteStoreRow(*client_, QStringLiteral("deletePortion"), portionTypeTable, id);
    co_return co_await removed;
}

} // namespace orvek
