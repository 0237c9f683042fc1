/*
 * Connects price lists to the shared catalogue helpers, adding the table, the operation names and
 * the refusal texts. Reads go through readStoreList, creates and updates through createStoreRecord
 * and updateStoreRecord with the rules built here, and deletes through deleteStoreRow.
 */
#include "catalogue/services/price_list_services.h"

#include "core/services/store_scoped_read.h"

namespace orvek {

namespace {

const QString priceListTable = QStringLiteral("price_lists");

// The constraint names must equal the database's, since they are searched for in its message. A
// refusal naming "price_lists_store_id_name_key" answers {"name": "This name is already in use."};
// one naming neither answers "_general" with the prefix and the backend's message.
UniqueKeyRules priceListWriteRules(const QString &operation, const QString &otherRefusalPrefix)
{
    return namedKeyRules(operation,
                         {{"price_lists_store_id_code_key", "code", "This code is already in use."},
                          {"price_lists_store_id_name_key", "name", "This name is already in use."}},
                         otherRefusalPrefix);
}

} // namespace

PriceListServices::PriceListServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<PriceListModel>>> PriceListServices::fetchPriceLists(std::optional<QString> name) const
{
    auto read = readStoreList<PriceListModel>(*client_, {QStringLiteral("fetchPriceLists"), priceListTable,
                                                         QStringLiteral("name"), QStringLiteral("name")},
                                              name);
    co_return co_await read;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> PriceListServices::createPriceList(PriceListModel priceList) const
{
    auto written = createStoreRecord(
        *client_, priceListTable,
        priceListWriteRules(QStringLiteral("createPriceList"), QStringLiteral("Error creating price list: ")),
        priceList.toJson());
    co_return co_await written;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> PriceListServices::updatePriceList(PriceListModel priceList) const
{
    // updateStoreRecord picks the row by the "id" in this form and then drops it from the values,
    // so toJson must give the id as a string.
    auto written = updateStoreRecord(
        *client_, priceListTable,
        priceListWriteRules(QStringLiteral("updatePriceList"), QStringLiteral("Error updating price list: ")),
        priceList.toJson());
    co_return co_await written;
}

QCoro::Task<bool> PriceListServices::deletePriceList(QString id) const
{
    auto removed = deleteStoreRow(*client_, QStringLiteral("deletePriceList"), priceListTable, id);
    co_return co_await removed;
}

} // namespace orvek
