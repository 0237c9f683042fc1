/*
 * Lists, saves and deletes rows of "restaurant_tables" for the session's store, leaving the
 * requests to the shared restaurant row helpers. createTable and updateTable both end in
 * writeTable, which builds the row, sends it and turns an exception into field errors. An empty
 * optional therefore reads differently by method: from getTables it is a failure, from the two
 * writes it means no error.
 */
#include "restaurant/services/tables_services.h"

#include "core/exceptions/service_failure.h"
#include "restaurant/services/restaurant_row_write.h"
#include "restaurant/services/restaurant_rows_read.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString restaurantTablesTable = QStringLiteral("restaurant_tables");

// Without a store the key is still sent, as JSON null.
Json storeIdJson(const std::optional<QString> &storeId)
{
    return storeId ? Json(storeId->toStdString()) : Json(nullptr);
}

// The columns the table editor owns, in the order they are sent.
// A position goes only when the record has one: an edited table keeps where it was
// dragged to, and a new one without a spot takes the backend's default.
Json tableEditorRow(const TablesModel &table, const std::optional<QString> &storeId)
{
    using jsonfield::value;
    // These columns go out on updates too, whether or not they changed, so updateTable needs the
    // complete record and not just the edited fields.
    Json row{{"store_id", storeIdJson(storeId)},
             {"label", value(table.label)},
             {"code", value(table.code)},
             {"seat_count", value(table.seatCount)},
             {"floor_id", value(table.floorId)}};
    // Presence is tested, not the number: a table at x = 0 still sends "x": 0. Each axis is
    // decided on its own.
    if (table.x)
        row["x"] = *table.x;
    if (table.y)
        row["y"] = *table.y;
    row["is_active"] = value(table.isActive);
    return row;
}

} // namespace

TablesServices::TablesServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<TablesModel>>> TablesServices::getTables(std::optional<QString> floorId) const
{
    auto read = readRestaurantRows<TablesModel>(*client_, QStringLiteral("getTables"), restaurantTablesTable,
                                                QStringLiteral("label"), floorId);
    co_return co_await read;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::createTable(TablesModel table) const
{
    auto write = writeTable(QStringLiteral("createTable"), std::move(table), true);
    co_return co_await write;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::updateTable(TablesModel table) const
{
    // writeTable takes the row's id from idText() when not creating, so a record without one has
    // to stop here, before any request.
    if (!table.id)
        co_return std::nullopt;
    auto write = writeTable(QStringLiteral("updateTable"), std::move(table), false);
    co_return co_await write;
}

QCoro::Task<std::optional<TableFieldErrors>> TablesServices::writeTable(QString operation, TablesModel table,
                                                                        bool creating) const
{
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        const Json row = tableEditorRow(table, storeId);
        // The id picks the row to update; a new table passes none, even if its record carries one.
        const std::optional<QString> updatedId = creating ? std::nullopt : std::optional<QString>(table.idText());
        auto send = writeRestaurantRow(*client_, operation, restaurantTablesTable, row, updatedId);
        co_await send;
        co_return std::nullopt;
    } catch (const PostgrestException &error) {
        // The language allows co_return but not co_await inside a handler, so anything done here
        // has to be a plain call. The sign-in check comes first, so an expired session is not
        // answered as a failed save.
        const QString general = QStringLiteral("_general");
        if (isAuthorisationFailure(error)) {
            // The session could not be renewed: nothing was written, and the
            // editor must not close as if it had been.
            logServiceFailure(operation, error);
            co_return TableFieldErrors{{general, QString::fromLatin1(kSignInExpired)}};
        }
        // PostgreSQL words a unique violation as "duplicate key value violates unique constraint",
        // matched here without regard to case. It is answered under "code" and not reported as a
        // service failure.
        if (error.message().toLower().contains(QStringLiteral("duplicate key")))
            co_return TableFieldErrors{{QStringLiteral("code"), QString::fromLatin1(kCodeInUse)}};
        reportServiceFailure(operation, error);
        co_return TableFieldErrors{{general, QString::fromLatin1(kCouldNotSave) + error.message()}};
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        co_return TableFieldErrors{{QStringLiteral("_general"), QStringLiteral("Exception: ") + QString::fromUtf8(error.what())}};
    }
}

QCoro::Task<RestaurantDeleteOutcome> TablesServices::deleteTable(std::optional<QString> id) const
{
    auto run = deleteRestaurantRow(*client_, QStringLiteral("deleteTable"), restaurantTablesTable, std::move(id));
    co_return co_await run;
}

} // namespace orvek
