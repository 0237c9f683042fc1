/*
 * Keeps parked orders in the backend's "held_bills" table and manages which terminal has one open.
 * An order is created, updated, listed and released by direct table queries, while claiming it,
 * giving it back and drawing an order number go through backend functions. The helpers at the top
 * sort the backend's refusals: create and update throw HeldOrderOpenElsewhere or
 * HeldOrderNumberInUse for callers to react to. Other failures are mostly logged or reported here
 * and come back as nothing or false. A missing client raises std::logic_error at the first use.
 */
#include "sales/services/held_orders_services.h"

#include "core/session/session.h"
#include "sales/models/held_order_payload.h"

#include "core/exceptions/service_failure.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QDateTime>
#include <stdexcept>

namespace orvek {

namespace {

const QString table = QStringLiteral("held_bills");

// The text form of a JSON scalar: texts as they are, numbers as written.
std::optional<QString> answerText(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    // Numbers and booleans take their JSON spelling, so 17 becomes "17".
    return QString::fromStdString(value.dump());
}

// Trims the text and turns nothing into an empty text, so callers need a single isEmpty check. The
// result can be empty.
QString nonEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

// The client a call goes through; without one the call fails like one without an answer.
BackendClient &heldOrdersClient(BackendClient *client)
{
    if (!client)
        throw std::logic_error("Held orders are used without a backend client.");
    return *client;
}

// The backend's refusal of a write to an order another terminal has open (or of a
// second order on a table), as the exception callers react to; nothing for any other.
std::optional<HeldOrderOpenElsewhere> openElsewhereRefusal(const std::exception &error)
{
    const auto *refusal = dynamic_cast<const PostgrestException *>(&error);
    // The whole message must equal one of the two codes, with the same case; a longer text
    // containing the code is not recognised.
    if (!refusal || (refusal->message() != u"held_order_taken" && refusal->message() != u"table_has_open_order"))
        return std::nullopt;
    // The backend puts the holder's name in the error's hint. A missing hint gives an empty name,
    // and the refusal still counts.
    return HeldOrderOpenElsewhere(nonEmpty(answerText(refusal->hint())));
}

// The backend's refusal of a number another open order of the context carries.
void raiseIfOrderNumberInUse(const QString &operation, const std::exception &error)
{
    const auto *refusal = dynamic_cast<const PostgrestException *>(&error);
    if (!refusal || refusal->message() != u"order_number_in_use")
        return;
    logServiceFailure(operation, error);
    throw HeldOrderNumberInUse();
}

// Only the active held orders of one mode (and table): rows without a mode are counter sales.
template <typename Query>
void heldOrdersOfContext(Query &query, const QString &mode, const QString &tableId)
{
    // A comparison with a value does not match NULL in SQL, so rows without a mode need their own
    // condition. The test is exact: only the lower-case "standard" takes this branch.
    if (mode == QLatin1String("standard"))
        query.orFilter(QStringLiteral("mode.eq.standard,mode.is.null"));
    else
        query.eq(QStringLiteral("mode"), mode);
    // The table is stored inside the order's JSON, and ->> reads it as text. An empty tableId adds
    // no condition, so orders of tables stay in the result unless the caller excludes them.
    if (!tableId.isEmpty())
        query.eq(QStringLiteral("data->>table_id"), tableId);
    query.eq(QStringLiteral("status"), QStringLiteral("active"));
}

// The refusal is an answer, not a fault: logged, not reported.
[[noreturn]] void raiseOpenElsewhere(const QString &operation, const std::exception &error,
                                     HeldOrderOpenElsewhere refusal)
{
    logServiceFailure(operation, error);
    throw refusal;
}

} // namespace

// The time comes from the device's clock. Create and update both write it to "created_at", the
// column listHeldOrders sorts by.
QString HeldOrdersServices::localNowText()
{
    return localTimeText(QDateTime::currentDateTime());
}

// Returns the new row's id as text. Nothing means that the backend refused for a reason other than
// the two that are thrown, or that its answer held no id.
QCoro::Task<std::optional<QString>> HeldOrdersServices::createHeldOrder(Json payload, QString mode)
{
    BackendClient *client = &heldOrdersClient(client_); // before the device store: no client, no read
    const QString storeId = nonEmpty(sessionStoreId(*client));
    const std::optional<QString> userId = sessionUserId(*client);
    // Without a signed-in user the column gets an explicit null instead of an empty text.
    Json row{{"store_id", storeId.toStdString()}, {"user_id", userId ? Json(userId->toStdString()) : Json(nullptr)}};
    row["data"] = std::move(payload); // not in the braced list, which would copy the whole order
    row["status"] = "active";
    row["created_at"] = localNowText().toStdString();
    row["mode"] = mode.toStdString();
    Json answer;
    try {
        // The lambda holds its own copy of the row, so a repeated attempt inserts the same content
        // with the same time.
        auto insert = withAuthRetry<Json>("createHeldOrder", [client, row] {
            return client->from(table).insert(row).select(QStringLiteral("id")).single().execute();
        });
        answer = co_await insert;
    } catch (const PostgrestException &error) {
        // Only the backend's refusals end here; a call that got no answer reaches the caller.
        if (auto elsewhere = openElsewhereRefusal(error))
            raiseOpenElsewhere(QStringLiteral("createHeldOrder"), error, std::move(*elsewhere));
        raiseIfOrderNumberInUse(QStringLiteral("createHeldOrder"), error);
        reportServiceFailure(QStringLiteral("createHeldOrder"), error);
        co_return std::nullopt;
    }
    if (!answer.is_object() || !answer.contains("id"))
        co_return std::nullopt;
    co_return answerText(answer.at("id"));
}

// True means a row was changed, false that no row was changed under this id, and nothing that the
// call failed. Unlike createHeldOrder, a call without an answer also ends here as nothing.
QCoro::Task<std::optional<bool>> HeldOrdersServices::updateHeldOrder(Json payload, QString id, QString mode)
{
    Json patch = Json::object();
    patch["data"] = std::move(payload); // not in a braced list, which would copy the whole order
    // Each save renews the time, so a changed order moves to the top of the list.
    patch["created_at"] = localNowText().toStdString();
    const QString normalisedMode = mode.trimmed().toLower();
    // A blank mode is left out of the patch, so the stored one stays. Otherwise " Standard " is
    // written as "standard", the spelling heldOrdersOfContext compares with.
    if (!normalisedMode.isEmpty())
        patch["mode"] = normalisedMode.toStdString();
    try {
        auto update = withAuthRetry<Json>("updateHeldOrder", [client = client_, patch, id] {
            // Asking for the ids back is what shows whether a row matched: an update that matches
            // none is no error and just returns an empty array.
            return heldOrdersClient(client).from(table).update(patch).eq(QStringLiteral("id"), id)
                .select(QStringLiteral("id")).execute();
        });
        const Json rows = co_await update;
        co_return rows.is_array() && !rows.empty();
    } catch (const std::exception &error) {
        if (auto elsewhere = openElsewhereRefusal(error))
            raiseOpenElsewhere(QStringLiteral("updateHeldOrder"), error, std::move(*elsewhere));
        raiseIfOrderNumberInUse(QStringLiteral("updateHeldOrder"), error);
        reportServiceFailure(QStringLiteral("updateHeldOrder"), error);
        co_return std::nullopt;
    }
}

// Deletes the order's row. No rows are asked for in return, so true means the request succeeded,
// whether or not a row had this id.
QCoro::Task<bool> HeldOrdersServices::releaseHeldOrder(QString id)
{
    if (id.trimmed().isEmpty())
        co_return false;
    try {
        auto query = heldOrdersClient(client_).from(table);
        query.delete_().eq(QStringLiteral("id"), id);
        co_await query.execute();
        co_return true;
    } catch (const std::exception &error) {
        // An order open on another terminal is an expected answer, so it is only logged. It is not
        // thrown as in create and update; the caller just gets false.
        if (openElsewhereRefusal(error))
            logServiceFailure(QStringLiteral("releaseHeldOrder"), error);
        else
            reportServiceFailure(QStringLiteral("releaseHeldOrder"), error);
        co_return false;
    }
}

// Nothing stands both for an id without a row and for a failed read; only the second is reported.
QCoro::Task<std::optional<HeldOrdersModel>> HeldOrdersServices::fetchHeldOrderById(QString id)
{
    try {
        auto query = heldOrdersClient(client_).from(table);
        query.select(QStringLiteral("id, data, status, created_at, mode")).eq(QStringLiteral("id"), id).maybeSingle();
        const Json row = co_await query.execute();
        // With maybeSingle a missing row is a null answer and not an error, so it must be caught
        // before the model is read from it.
        if (row.is_null())
            co_return std::nullopt;
        co_return HeldOrdersModel::fromJson(row);
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("fetchHeldOrderById"), error);
        co_return std::nullopt;
    }
}

// Returns one page of the active orders of a mode, newest first, limited to the signed-in store
// and user where these are known. An empty list means no match, nothing means the read failed.
QCoro::Task<std::optional<QList<HeldOrdersModel>>> HeldOrdersServices::listHeldOrders(
    QString mode, QString tableId, int start, std::optional<QString> queryStr)
{
    try {
        BackendClient &client = heldOrdersClient(client_);
        const QString storeId = nonEmpty(sessionStoreId(client));
        const QString userId = nonEmpty(sessionUserId(client));
        auto query = client.from(table).select(QStringLiteral("id, data, status, created_at"));
        if (!storeId.isEmpty())
            query.eq(QStringLiteral("store_id"), storeId);
        if (!userId.isEmpty())
            query.eq(QStringLiteral("user_id"), userId);
        heldOrdersOfContext(query, mode, tableId);
        const QString search = nonEmpty(queryStr);
        if (!search.isEmpty())
            query.ilike(QStringLiteral("data->>order_number"), QLatin1Char('%') + search + QLatin1Char('%'));
        // Both ends of the range count, hence the minus one: a page size of 20 and a start of 40
        // would ask for rows 40 to 59.
        query.order(QStringLiteral("created_at"), false).range(start, start + pageSize - 1);
        const Json rows = co_await query.execute();
        co_return modelList<HeldOrdersModel>(rows);
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("listHeldOrders"), error);
        co_return std::nullopt;
    }
}

// Unlike listHeldOrders this does not filter by user, so a number on a colleague's order counts as
// held too. Nothing means the check failed and the number may or may not be in use.
QCoro::Task<std::optional<bool>> HeldOrdersServices::isOrderNumberHeld(QString mode, QString tableId, QString number)
{
    try {
        BackendClient &client = heldOrdersClient(client_);
        const QString storeId = nonEmpty(sessionStoreId(client));
        auto query = client.from(table).select(QStringLiteral("id"));
        if (!storeId.isEmpty())
            query.eq(QStringLiteral("store_id"), storeId);
        heldOrdersOfContext(query, mode, tableId);
        // Outside a table a row naming one is of another context.
        if (tableId.isEmpty())
            query.is(QStringLiteral("data->>table_id"), QStringLiteral("null"));
        // One matching row settles the question, so no more are fetched.
        query.eq(QStringLiteral("data->>order_number"), number.trimmed()).limit(1);
        const Json rows = co_await query.execute();
        co_return rows.is_array() && !rows.empty();
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("isOrderNumberHeld"), error);
        co_return std::nullopt;
    }
}

// An order has ended when "held_bill_closures" has a row with its id. Nothing means this could not
// be found out, which differs from false.
QCoro::Task<std::optional<bool>> HeldOrdersServices::hasHeldOrderEnded(QString id)
{
    try {
        auto query = heldOrdersClient(client_).from(QStringLiteral("held_bill_closures"));
        query.select(QStringLiteral("id")).eq(QStringLiteral("id"), id).limit(1);
        const Json rows = co_await query.execute();
        co_return rows.is_array() && !rows.empty();
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("hasHeldOrderEnded"), error);
        co_return std::nullopt;
    }
}

// Maps the id of an order to the name of whoever holds it. An answer that is not an array gives an
// empty map, while a failed call gives nothing.
QCoro::Task<std::optional<QHash<QString, QString>>> HeldOrdersServices::heldOrdersOpenElsewhere()
{
    try {
        auto call = withAuthRetry<Json>("heldOrdersOpenElsewhere", [client = client_] {
            return heldOrdersClient(client).rpc(QStringLiteral("held_orders_open_elsewhere"), Json::object());
        });
        const Json rows = co_await call;
        QHash<QString, QString> open;
        if (rows.is_array())
            for (const Json &row : rows)
                if (row.is_object())
                    open.insert(nonEmpty(answerText(row.value("held_order_id", Json()))),
                                nonEmpty(answerText(row.value("holder_name", Json()))));
        co_return open;
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("heldOrdersOpenElsewhere"), error);
        co_return std::nullopt;
    }
}

// Tries to take the order for this terminal. A blank id or a failed call returns the claim with
// its initial values, so a caller learns of a failure only from the claim's kind.
QCoro::Task<HeldOrderClaim> HeldOrdersServices::claimHeldOrder(QString id, bool takeOver)
{
    HeldOrderClaim claim;
    if (id.trimmed().isEmpty())
        co_return claim;
    try {
        Json arguments{{"p_held_order_id", id.toStdString()}};
        // The argument is sent only for a takeover; a plain claim leaves it to the backend
        // function's own default.
        if (takeOver)
            arguments["p_take_over"] = true;
        auto call = withAuthRetry<Json>("claimHeldOrder", [client = client_, arguments] {
            return heldOrdersClient(client).rpc(QStringLiteral("claim_held_order"), arguments);
        });
        const Json answer = co_await call;
        // The function may answer with a list of rows or with a single object. An empty list is
        // passed on as it is, and reading "state" from it throws, which ends in the report below.
        const Json row = answer.is_array() && !answer.empty() ? answer.front() : answer;
        const QString state = nonEmpty(answerText(row.value("state", Json())));
        // A state not named here leaves the kind at its initial value.
        if (state == u"claimed")
            claim.kind = HeldOrderClaim::claimed;
        else if (state == u"taken")
            claim.kind = HeldOrderClaim::taken;
        else if (state == u"closed")
            claim.kind = HeldOrderClaim::closed;
        else if (state == u"gone")
            claim.kind = HeldOrderClaim::gone;
        claim.holderName = nonEmpty(answerText(row.value("holder_name", Json())));
        const Json lease = row.value("lease_seconds", Json());
        // A lease that is missing or not a whole number leaves leaseSeconds unchanged.
        if (lease.is_number_integer())
            claim.leaseSeconds = lease.get<int>();
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("claimHeldOrder"), error);
    }
    co_return claim;
}

QCoro::Task<bool> HeldOrdersServices::giveBackHeldOrder(QString id)
{
    if (id.trimmed().isEmpty())
        co_return false;
    try {
        const Json arguments{{"p_held_order_id", id.toStdString()}};
        auto call = withAuthRetry<Json>("giveBackHeldOrder", [client = client_, arguments] {
            return heldOrdersClient(client).rpc(QStringLiteral("give_back_held_order"), arguments);
        });
        const Json answer = co_await call;
        const Json row = answer.is_array() && !answer.empty() ? answer.front() : answer;
        // A missing "given_back" counts as false. A value that is not a boolean throws and also
        // ends as false, through the handler below.
        co_return row.value("given_back", false);
    } catch (const std::exception &error) {
        // Letting go is tidying up: a terminal that cannot reach the backend lets go
        // when its claim's lease runs out.
        qWarning().noquote() << serviceFailureLogLine(QStringLiteral("giveBackHeldOrder"), error);
        co_return false;
    }
}

// Accepts a list, of which only the first row counts, or a single object: [{"number_text": 17}]
// and {"number_text": "17"} both give "17". An empty list, a missing field or a null number gives
// nothing.
std::optional<QString> HeldOrdersServices::orderNumberFromAnswer(const Json &answer)
{
    if (answer.is_array() && !answer.empty()) {
        const Json &first = answer.front();
        if (first.is_object() && first.contains("number_text"))
            return answerText(first.at("number_text"));
        return std::nullopt;
    }
    if (answer.is_object() && answer.contains("number_text"))
        return answerText(answer.at("number_text"));
    return std::nullopt;
}

// Nothing means either a failed call, which is reported, or an answer without a number, which is
// not.
QCoro::Task<std::optional<QString>> HeldOrdersServices::getOrderNumber()
{
    try {
        auto call = withAuthRetry<Json>("getOrderNumber", [client = client_] {
            return heldOrdersClient(client).rpc(QStringLiteral("rpc_next_doc_number"), Json{{"p_kind", "order"}});
        });
        const Json answer = co_await call;
        co_return orderNumberFromAnswer(answer);
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("getOrderNumber"), error);
        co_return std::nullopt;
    }
}

} // namespace orvek
