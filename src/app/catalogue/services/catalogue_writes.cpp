/*
 * Sends the catalogue's inserts, updates and row replacements to the backend and turns failures
 * into values the caller can show. A create or update runs through writeUniquelyKeyed, which
 * awaits the write under withAuthRetry and hands an exception to refusedCatalogueWrite, where the
 * caller's rules pick a field entry or a "_general" one. createStoreRecord and updateStoreRecord
 * build the row and the closure for that path. replaceProductRows stands apart: it upserts, then
 * deletes, with no retry, and answers a bool.
 */
#include "catalogue/services/catalogue_writes.h"

#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/permission_refusal.h"
#include "core/exceptions/service_failure.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/utils/json_fields.h"
#include "json/ordered_json.h"
#include "platform/backend_client/backend_client.h"


namespace orvek {

namespace {

const QString catalogueGeneralKey = QStringLiteral("_general");

// The order of the tests matters. A permission refusal is taken out first, because a rule that
// looks for a plain word such as "name" could otherwise claim its text as a clash. Then come
// errors that are not PostgREST's, then the field rules, and last the general text.
CatalogueWriteAnswer refusedCatalogueWrite(const UniqueKeyRules &rules, const std::exception &error)
{
    if (const auto refusal = permissionRefusal(error)) {
        // The role lacks the right: shown as the backend words it, never retried.
        showPermissionRefusal(error);
        logServiceFailure(rules.operation, error);
        return {{catalogueGeneralKey, *refusal}};
    }
    const auto *backend = dynamic_cast<const PostgrestException *>(&error);
    if (!backend) {
        reportServiceFailure(rules.operation, error);
        return {{catalogueGeneralKey, QStringLiteral("Exception: ") + errorText(error)}};
    }
    // Lower-cased here once, so the rules can use a plain case-sensitive search. Their search
    // texts must therefore be in lower case.
    if (auto field = rules.fieldOf(backend->message().toLower())) {
        logServiceFailure(rules.operation, error);
        return *field;
    }
    reportServiceFailure(rules.operation, error);
    return {{catalogueGeneralKey, rules.generalText(backend->message())}};
}

// A record's own columns: what the backend keeps (id, store, times) left out.
Json catalogueRecordColumns(const Json &form)
{
    Json columns = Json::object();
    for (auto it = form.begin(); it != form.end(); ++it)
        if (it.key() != "id" && it.key() != "store_id" && it.key() != "created_at" && it.key() != "updated_at")
            columns[it.key()] = it.value();
    return columns;
}

} // namespace

// The rules, the closure and the success answer are taken by value, so they live in the coroutine
// frame while the write is suspended. References to a caller's temporaries could dangle by then.
QCoro::Task<std::optional<CatalogueWriteAnswer>> writeUniquelyKeyed(UniqueKeyRules rules,
                                                                    std::function<QCoro::Task<Json>()> write,
                                                                    std::optional<CatalogueWriteAnswer> success)
{
    try {
        auto written = withAuthRetry<Json>(rules.operation, write);
        co_await written;
    } catch (const std::exception &error) {
        // With this flag set, nullopt means that the session could not be renewed. The caller must
        // then pass a success value other than nullopt, or the two outcomes look the same.
        if (rules.nothingWhenRenewalFails && isAuthorisationFailure(error)) {
            logServiceFailure(rules.operation, error);
            co_return std::nullopt;
        }
        co_return refusedCatalogueWrite(rules, error);
    }
    co_return success;
}

UniqueKeyRules namedKeyRules(QString operation, std::vector<NamedUniqueKey> keys, QString otherRefusalPrefix)
{
    // The first key whose constraint name occurs in the message wins. The vector is copied into
    // the closure but the char pointers in it are not followed, so they must point to text that
    // outlives the rules, as string literals do.
    return {.operation = operation,
            .fieldOf = [keys](const QString &lower) -> std::optional<CatalogueWriteAnswer> {
                for (const NamedUniqueKey &key : keys)
                    if (lower.contains(QLatin1String(key.constraint)))
                        return CatalogueWriteAnswer{{QString::fromLatin1(key.field), QString::fromLatin1(key.message)}};
                return std::nullopt;
            },
            .generalText = [otherRefusalPrefix](const QString &message) { return otherRefusalPrefix + message; }};
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> createStoreRecord(BackendClient &client, QString table,
                                                                   UniqueKeyRules rules, Json form)
{
    const std::optional<QString> storeId = sessionStoreId(client);
    Json row = Json::object();
    row["store_id"] = jsonfield::value(storeId);
    // update() overwrites keys already present, so the session's store survives only because
    // catalogueRecordColumns has dropped the form's own "store_id".
    row.update(catalogueRecordColumns(form));
    BackendClient *backend = &client;
    // May run twice when the session is renewed, so it keeps its own copy of the row and builds a
    // new request on each call.
    auto write = [backend, table, row]() { return backend->from(table).insert(row).execute(); };
    auto written = writeUniquelyKeyed(rules, write, std::nullopt);
    co_return co_await written;
}

QCoro::Task<std::optional<CatalogueWriteAnswer>> updateStoreRecord(BackendClient &client, QString table,
                                                                   UniqueKeyRules rules, Json form)
{
    // A session without a store still gets a store filter below, so the update is not widened to a
    // match on the id alone.
    const QString storeId = sessionStoreId(client).value_or(QString());
    const QString id = form.contains("id") && form["id"].is_string() ? QString::fromStdString(form["id"].get<std::string>())
                                                                     : QString();
    const Json values = catalogueRecordColumns(form);
    BackendClient *backend = &client;
    auto write = [backend, table, values, id, storeId]() {
        return backend->from(table).update(values).eq(QStringLiteral("id"), id).eq(QStringLiteral("store_id"), storeId).execute();
    };
    auto written = writeUniquelyKeyed(rules, write, std::nullopt);
    co_return co_await written;
}

QCoro::Task<bool> replaceProductRows(BackendClient &client, ProductRowsReplacement replacement, Json rows)
{
    try {
        std::vector<FilterValue> kept;
        if (!rows.empty()) {
            // The ids are asked back because the delete below needs them to tell the new set from
            // the old. With rows A, B and C stored and a new set that matches B and adds D, kept
            // holds B and D, and the delete removes A and C.
            auto upsert = client.from(replacement.table)
                              .upsert(rows, replacement.uniqueKey)
                              .select(QStringLiteral("id"))
                              .execute();
            const Json written = co_await upsert;
            for (const Json &row : written)
                if (row.is_object() && row.contains("id") && row["id"].is_string())
                    kept.emplace_back(row["id"].get<std::string>());
        }
        auto builder = client.from(replacement.table).delete_().eq(QStringLiteral("product_id"), replacement.productId);
        // For an empty new set the delete keeps only its product filter and clears all of the
        // product's rows.
        if (!kept.empty())
            builder.filter(Filter::negate(Filter::in(QStringLiteral("id"), kept)));
        auto removal = builder.execute();
        co_await removal;
    } catch (const std::exception &error) {
        const QString line = replacement.operation
                             + (replacement.report ? QStringLiteral(" Exception: ") : QStringLiteral(" Error: "))
                             + errorText(error);
        if (replacement.report)
            reportServiceFailure(replacement.operation, line, std::current_exception());
        else
            qCWarning(lcServices).noquote() << line;
        co_return false;
    }
    co_return true;
}

} // namespace orvek
