/*
 * Takes, releases and serves restaurant tables, and hands a table's held bills to another user.
 * The conditions for claiming and serving travel inside the update itself, so the backend tests
 * and changes the row in one step and two terminals cannot both succeed. The updates ask for the
 * changed rows back, and an empty answer means that no row met the conditions. A lock pairs a
 * member with a terminal, whose id is read from the secure store. Exceptions end here as outcomes
 * or empty answers.
 */
#include "restaurant/services/restaurant_services.h"

#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/storages/secure_storage.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString restaurantStatusTable = QStringLiteral("restaurant_tables");

// The backend's refusal of a change to a table another member holds.
bool isTableLockedRefusal(const PostgrestException &error)
{
    return error.message() == u"table_locked";
}

// Details that are not a string give an empty holder, so a table may be reported as held without
// saying by whom.
QString lockHolderOf(const PostgrestException &error)
{
    return error.details().is_string() ? QString::fromStdString(error.details().get<std::string>()) : QString();
}

// A refusal for another member's lock is an answer, not a fault: logged only.
TableWriteOutcome tableWriteFailure(const QString &operation, const std::exception &error)
{
    const auto *refusal = dynamic_cast<const PostgrestException *>(&error);
    if (refusal && isTableLockedRefusal(*refusal)) {
        logServiceFailure(operation, error);
        return TableWriteOutcome{TableWriteOutcome::heldByAnother, lockHolderOf(*refusal), std::nullopt};
    }
    reportServiceFailure(operation, error);
    return TableWriteOutcome{};
}

// Besides converting the row, this is the test of whether an update matched: an empty array gives
// nothing.
std::optional<TablesModel> firstTableRow(const Json &rows)
{
    if (!rows.is_array() || rows.empty())
        return std::nullopt;
    return TablesModel::fromJson(rows.front());
}

} // namespace

RestaurantServices::RestaurantServices(BackendClient &client) : client_(&client) {}

// Narrows the full outcome to true or nothing, so a table held by another member and a failed
// request look the same here. Callers that need the holder use writeTableStatus.
QCoro::Task<std::optional<bool>> RestaurantServices::updateTablestatus(TablesModel table, bool release) const
{
    if (!table.id)
        co_return std::nullopt;
    auto write = writeTableStatus(std::move(table), release);
    const TableWriteOutcome outcome = co_await write;
    co_return outcome.ok() ? std::optional<bool>(true) : std::nullopt;
}

// The release flag governs only the two lock columns: true clears them, false puts the session's
// member and this terminal there. The status is sent as the table carries it, so the caller must
// set one that fits. The update filters on the id alone; a lock held by someone else shows up as a
// refusal raised by the backend.
QCoro::Task<TableWriteOutcome> RestaurantServices::writeTableStatus(TablesModel table, bool release) const
{
    const QString operation = QStringLiteral("updateTablestatus");
    if (!table.id)
        co_return TableWriteOutcome{};
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        const std::optional<QString> memberId = sessionMemberId(*client_);
        const QString terminalId = co_await SecureStorage::getTerminalId();
        const Json row{{"store_id", jsonfield::value(storeId)},
                       {"locked_by_member_id", release ? Json(nullptr) : jsonfield::value(memberId)},
                       {"locked_by_device", release ? Json(nullptr) : Json(terminalId.toStdString())},
                       {"status", jsonfield::value(table.status)}};
        BackendClient *client = client_;
        const QString id = *table.id;
        // The retry may run this a second time, so the row and id are captured by value.
        auto send = withAuthRetry<Json>(operation, [client, row, id]() {
            QueryBuilder query = client->from(restaurantStatusTable);
            // Without select the update would answer no rows, and a missing table could not be
            // told from a written one.
            query.update(row).eq(QStringLiteral("id"), id).select();
            return query.execute();
        });
        const Json rows = co_await send;
        // No row back: the table is gone (deleted meanwhile); nothing was written.
        auto written = firstTableRow(rows);
        if (!written) {
            qCWarning(lcServices).noquote() << operation << "Error: no table with the id" << id;
            co_return TableWriteOutcome{};
        }
        co_return TableWriteOutcome{TableWriteOutcome::written, {}, std::move(written)};
    } catch (const std::exception &error) {
        co_return tableWriteFailure(operation, error);
    }
}

// Suppose member M claims from terminal T1. A free table matches, and so does one M already holds
// on T1, which makes repeating the claim harmless. One M holds on T2 does not match, and one held
// by N matches only when N is in mayTakeFrom. A claim that matches nothing answers heldByAnother,
// with the holder found by a second read.
QCoro::Task<TableWriteOutcome> RestaurantServices::claimTable(QString tableId, QString memberId,
                                                              QStringList mayTakeFrom) const
{
    const QString operation = QStringLiteral("claimTable");
    if (tableId.isEmpty() || memberId.isEmpty())
        co_return TableWriteOutcome{};
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        const QString terminalId = co_await SecureStorage::getTerminalId();
        const Json row{{"store_id", jsonfield::value(storeId)},
                       {"locked_by_member_id", memberId.toStdString()},
                       {"locked_by_device", terminalId.toStdString()},
                       {"status", "locked"}};
        // Free, or this member's on this terminal (or on none named).
        std::vector<Filter> expected = {
            Filter::is(QStringLiteral("locked_by_member_id"), nullptr),
            Filter::all({Filter::eq(QStringLiteral("locked_by_member_id"), memberId),
                         Filter::any({Filter::is(QStringLiteral("locked_by_device"), nullptr),
                                      Filter::eq(QStringLiteral("locked_by_device"), terminalId)})})};
        // These holders are matched whatever terminal they are on, unlike the member's own lock.
        // Empty ids are skipped so that they add no alternative to the filter.
        for (const QString &holder : mayTakeFrom)
            if (!holder.isEmpty())
                expected.push_back(Filter::eq(QStringLiteral("locked_by_member_id"), holder));
        BackendClient *client = client_;
        auto send = withAuthRetry<Json>(operation, [client, row, tableId, expected]() {
            QueryBuilder query = client->from(restaurantStatusTable);
            query.update(row).eq(QStringLiteral("id"), tableId).or_(expected).select();
            return query.execute();
        });
        const Json rows = co_await send;
        if (auto claimed = firstTableRow(rows))
            co_return TableWriteOutcome{TableWriteOutcome::written, {}, std::move(claimed)};
        // Another terminal got there first: say who holds it now.
        auto current = fetchTable(tableId);
        // This read comes after the failed claim, so the table may have changed again or be gone.
        // If nothing is read, the outcome is still heldByAnother, with an empty holder and no
        // table.
        const auto now = co_await current;
        co_return TableWriteOutcome{TableWriteOutcome::heldByAnother, now ? now->lockOwner() : QString(), now};
    } catch (const std::exception &error) {
        co_return tableWriteFailure(operation, error);
    }
}

// Moves a table from locked to occupied and leaves the lock columns as they are. True means the
// row changed; false means it did not match, for instance because it is already occupied or locked
// by another member; nothing means an empty argument or a failure.
QCoro::Task<std::optional<bool>> RestaurantServices::markTableServed(QString tableId, QString memberId) const
{
    const QString operation = QStringLiteral("markTableServed");
    if (tableId.isEmpty() || memberId.isEmpty())
        co_return std::nullopt;
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        const QString terminalId = co_await SecureStorage::getTerminalId();
        const Json row{{"store_id", jsonfield::value(storeId)}, {"status", "occupied"}};
        const std::vector<Filter> openHere = {Filter::is(QStringLiteral("locked_by_device"), nullptr),
                                              Filter::eq(QStringLiteral("locked_by_device"), terminalId)};
        BackendClient *client = client_;
        auto send = withAuthRetry<Json>(operation, [client, row, tableId, memberId, openHere]() {
            QueryBuilder query = client->from(restaurantStatusTable);
            query.update(row)
                .eq(QStringLiteral("id"), tableId)
                .eq(QStringLiteral("status"), QStringLiteral("locked"))
                .eq(QStringLiteral("locked_by_member_id"), memberId)
                .or_(openHere)
                .select();
            return query.execute();
        });
        const Json rows = co_await send;
        co_return firstTableRow(rows).has_value();
    } catch (const std::exception &error) {
        // Called only for its logging, which keeps a lock refusal out of the failure reports; the
        // outcome it builds is not needed.
        tableWriteFailure(operation, error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<TablesModel>> RestaurantServices::fetchTable(QString tableId) const
{
    try {
        BackendClient *client = client_;
        auto read = withAuthRetry<Json>(QStringLiteral("fetchTable"), [client, tableId]() {
            QueryBuilder query = client->from(restaurantStatusTable);
            // With maybeSingle an absent row is an ordinary answer rather than an error, and the
            // object test below turns it into nothing.
            query.select().eq(QStringLiteral("id"), tableId).maybeSingle();
            return query.execute();
        });
        const Json row = co_await read;
        if (row.is_object())
            co_return TablesModel::fromJson(row);
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("fetchTable"), error);
    }
    co_return std::nullopt;
}

// True means at least one active held bill of the table was given to the user. False covers a
// missing store id, no matching bill and a failure alike, so it does not show that the table has
// no bills.
QCoro::Task<bool> RestaurantServices::reassignTableHeldOrders(QString tableId, QString userId) const
{
    try {
        const QString storeId = sessionStoreId(*client_).value_or(QString());
        // The store id is one of the filters of this bulk update, so nothing is sent without it.
        if (storeId.isEmpty())
            co_return false;
        const Json patch{{"user_id", userId.toStdString()}};
        BackendClient *client = client_;
        auto reassign = withAuthRetry<Json>(QStringLiteral("reassignTableHeldOrders"), [client, patch, storeId, tableId]() {
            QueryBuilder query = client->from(QStringLiteral("held_bills"));
            query.update(patch)
                .eq(QStringLiteral("store_id"), storeId)
                .eq(QStringLiteral("status"), QStringLiteral("active"))
                .eq(QStringLiteral("data->>table_id"), tableId)
                .select(QStringLiteral("id"));
            return query.execute();
        });
        const Json rows = co_await reassign;
        co_return rows.is_array() && !rows.empty();
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("reassignTableHeldOrders"), error);
        co_return false;
    }
}

} // namespace orvek
