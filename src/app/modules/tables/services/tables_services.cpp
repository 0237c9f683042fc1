/*
 * Reads, saves and deletes restaurant tables. Creating and updating both go through writeTable,
 * which fetches the store id, builds the row, sends it through withAuthRetry and turns a refusal
 * into messages keyed by field. An empty result from a save means there is no error to show, which
 * covers a stored row, an update without an id and a session that could not be renewed. Deleting
 * sends its request directly, without that retry wrapper.
 */
#include "modules/tables/services/tables_services.h"

#include "helpers/exceptions/service_failure.h"
#include "modules/tables/services/restaurant_rows_read.h"
#include "helpers/storages/secure_storage.h"
#include "helpers/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString restaurantTablesTable = QStringLiteral("restaurant_tables");

Json storeIdJson(const std::optional<QString> &storeId)
{
    // With no store id the key is still sent, holding an explicit null.
    return storeId ? Json(storeId->toStdString()) : Json(nullptr);
}

// The columns the table editor owns, in the order they are sent.
Json tableEditorRow(const TablesModel &table, const std::optional<QString> &storeId, bool withPosition)
{
    using jsonfield::value;
    Json row{{"store_id", storeIdJson(storeId)},
             {"label", value(table.label)},
             {"code", value(table.code)},
             {"seat_count", value(table.seatCount)},
             {"floor_id", value(table.floorId)}};
    // An unset coordinate is left out rather than sent as null, so an update keeps the stored
    // value. The two are independent: a table with x alone sends x alone.
    if (withPosition && table.x)
        row["x"] = *table.x;
    if (withPosition && table.y)
        row["y"] = *table.y;
    row["is_active"] = value(table.isActive);
    return row;
}

} // namespace

TablesServices::TablesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<TablesModel>>> TablesServices::getTables(std::optional<QString> floorId) const
{
    // The fourth argument is the column the rows are sorted by, and the floor narrows the read
    // when it is given.
    auto read = readRestaurantRows<TablesModel>(*client_, QStringLiteral("getTables"), restaurantTablesTable,
                                                QStringLiteral("label"), floorId, &tablesModelFromJson);
    co_return co_await read;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::createTable(TablesModel table) const
{
    auto write = writeTable(QStringLiteral("createTable"), std::move(table), true);
    co_return co_await write;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::updateTable(TablesModel table) const
{
    // Checked before writeTable, which picks the row to change by its id.
    if (!table.id)
        co_return std::nullopt;
    auto write = writeTable(QStringLiteral("updateTable"), std::move(table), false);
    co_return co_await write;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::writeTable(QString operation, TablesModel table,
                                                                        bool creating) const
{
    try {
        const auto storeId = co_await SecureStorage::getStoreId();
        BackendClient *client = client_;
        // The position goes along on updates alone; a new table is sent without x and y even if
        // the record has them.
        const Json row = tableEditorRow(table, storeId, !creating);
        const QString id = table.idText();
        // The closure owns copies of the row and the id and builds a new query on each run, so a
        // repeated attempt sends the same data.
        auto send = withAuthRetry<Json>(operation, [client, row, id, creating]() {
            QueryBuilder query = client->from(restaurantTablesTable);
            // The id filter belongs to the update: without it the change would not be confined to
            // this table. An insert leaves the id out of the row.
            if (creating)
                query.insert(row);
            else
                query.update(row).eq(QStringLiteral("id"), id);
            return query.execute();
        });
        co_await send;
        co_return std::nullopt;
    } catch (const PostgrestException &error) {
        if (isAuthorisationFailure(error)) {
            // The session could not be renewed: the sign-in screen follows.
            logServiceFailure(operation, error);
            co_return std::nullopt;
        }
        // Tested before the reporting below, so a code already taken is treated as a mistake in
        // the form and not reported as a service failure. The message is lowered first, so its
        // capitals do not matter, and any duplicate key is shown against the code field.
        if (error.message().toLower().contains(QStringLiteral("duplicate key")))
            co_return TableFieldErrors{{QStringLiteral("code"), QString::fromLatin1(kCodeInUse)}};
        reportServiceFailure(operation, error);
        // A refusal for want of a right says what is missing; anything else keeps
        // the general message the editors show.
        if (error.code() == u"42501")
            co_return TableFieldErrors{{QStringLiteral("_general"), error.message()}};
        co_return TableFieldErrors{{QStringLiteral("_general"),
                                    QStringLiteral("Duplicate value violates unique constraint.")}};
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        // Covers failures other than backend refusals, such as an exception while reading the
        // store id, and shows their text under the general key.
        co_return TableFieldErrors{{QStringLiteral("_general"), QStringLiteral("Exception: ") + QString::fromUtf8(error.what())}};
    }
}

QCoro::Task<std::optional<bool>> TablesServices::deleteTable(std::optional<QString> id) const
{
    if (!id)
        co_return std::nullopt;
    try {
        QueryBuilder query = client_->from(restaurantTablesTable);
        // The filter limits the delete to one id. A request that matches no row but raises nothing
        // still returns true.
        query.delete_().eq(QStringLiteral("id"), *id);
        auto run = query.execute();
        co_await run;
        co_return true;
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("deleteTable"), error);
    }
    co_return std::nullopt;
}

} // namespace orvek
