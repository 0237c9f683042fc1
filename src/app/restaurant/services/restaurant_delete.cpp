/*
 * Deletes one row by id and turns a failure into an outcome instead of an exception. A success
 * sets deleted; a missing id leaves both fields at their defaults; a failure is reported and, when
 * it is a recognised backend refusal, gains translated words.
 */
#include "restaurant/services/restaurant_delete.h"

#include "core/exceptions/service_failure.h"
#include "core/translations/app_translations.h"
#include "core/token/auth_retry.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"
#include "platform/backend_client/backend_exceptions.h"

namespace orvek {

// An error of another type, such as a lost connection, gives an empty text. The open order is
// recognised by its message, the other two by their code: 23503, for example, yields the words
// about remaining tables.
QString restaurantDeleteRefusal(const std::exception &error)
{
    const auto *refused = dynamic_cast<const PostgrestException *>(&error);
    if (!refused)
        return {};
    // A floor's tables refer to it: the reference refuses the delete.
    if (refused->code() == u"23503")
        return trKey("floor_still_has_tables");
    if (refused->message() == u"table_has_open_order")
        return trKey("table_has_open_order");
    if (refused->code() == u"42501")
        return trKey("no_permission_to_delete");
    return {};
}

QCoro::Task<RestaurantDeleteOutcome> deleteRestaurantRow(BackendClient &client, QString operation, QString table,
                                                         std::optional<QString> id)
{
    RestaurantDeleteOutcome outcome;
    if (!id)
        co_return outcome;
    try {
        BackendClient *backend = &client;
        const QString rowId = *id;
        // The retry may run this lambda twice, so it owns copies and builds a new query on each
        // run.
        auto run = withAuthRetry<Json>(operation, [backend, table, rowId] {
            QueryBuilder query = backend->from(table);
            query.delete_().eq(QStringLiteral("id"), rowId);
            return query.execute();
        });
        co_await run;
        outcome.deleted = true;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
        outcome.refusal = restaurantDeleteRefusal(error);
    }
    co_return outcome;
}

} // namespace orvek
