/*
 * Reads and writes payment method rows through the backend client. A read gives its query to
 * readList(); a write gives its request to paymentMethodWrite(), which turns exceptions into false
 * and relies on paymentMethodCall() to decide about a repeat. Requests are passed as callables,
 * not as calls already started, because a repeat has to build the request again. What a callable
 * needs is captured by value, so the repeat sends the same data.
 */
#include "store/screens/paymentsettings/services/store_payment_method_services.h"

#include "core/exceptions/permission_refusal.h"
#include "core/services/list_read.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString storeMethodsTable = QStringLiteral("store_payment_methods");

// The call once, or (on a first attempt) with the one renewal and repeat after an
// authorisation failure.
QCoro::Task<Json> paymentMethodCall(QString operation, std::function<QCoro::Task<Json>()> call, bool isRetry)
{
    // With isRetry true the call runs once at most; with false it may run twice, the second time
    // after the renewal.
    if (isRetry) {
        // The task gets a name before it is awaited, since GCC 12 can destroy a temporary inside
        // co_await twice.
        auto once = call();
        co_return co_await once;
    }
    auto retried = withAuthRetry<Json>(operation, call);
    co_return co_await retried;
}

// A write's answer: true when it went through. A refusal for want of a right is
// shown as the backend words it; every other failure is reported.
QCoro::Task<bool> paymentMethodWrite(QString operation, std::function<QCoro::Task<Json>()> call, bool isRetry)
{
    // The try block spans the await as well, because a failure inside the coroutine is rethrown
    // there and not where the task is created.
    try {
        auto written = paymentMethodCall(operation, call, isRetry);
        co_await written;
    } catch (const std::exception &error) {
        showRefusalOrReport(operation, error);
        co_return false;
    }
    co_return true;
}

} // namespace

StorePaymentMethodServices::StorePaymentMethodServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<PaymentMethodMasterModel>>>
StorePaymentMethodServices::fetchMasterPaymentMethods(bool isRetry) const
{
    // The lambda takes a copy of the pointer and not `this`, so the request does not depend on
    // this service object staying alive. The client itself must outlive the call.
    BackendClient *client = client_;
    auto query = [client]() {
        return client->from(QStringLiteral("payment_methods_master"))
            .select()
            .eq(QStringLiteral("is_active"), true)
            .order(QStringLiteral("label"), true, false)
            .execute();
    };
    // The two flags are opposites: a call that is already the repeat must not be repeated again.
    auto read = readList<PaymentMethodMasterModel>(QStringLiteral("fetchMasterPaymentMethods"), query, {.authRetry = !isRetry});
    co_return co_await read;
}

QCoro::Task<std::optional<QList<StorePaymentMethodModel>>>
StorePaymentMethodServices::fetchStorePaymentMethods(bool isRetry) const
{
    // The store id is read once, before the request, so a repeat after a session renewal still
    // asks for the same store.
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    BackendClient *client = client_;
    auto query = [client, storeId]() {
        return client->from(storeMethodsTable)
            .select()
            .eq(QStringLiteral("store_id"), storeId)
            .order(QStringLiteral("display_order"), true, false)
            .execute();
    };
    auto read = readList<StorePaymentMethodModel>(QStringLiteral("fetchStorePaymentMethods"), query, {.authRetry = !isRetry});
    co_return co_await read;
}

QCoro::Task<bool> StorePaymentMethodServices::addStorePaymentMethod(StorePaymentMethodModel method, bool isRetry) const
{
    // The row is inserted for the session's store, whatever storeId the given record carries.
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    using jsonfield::value;
    // Only these seven columns are sent; other values set on the record do not reach the backend.
    const Json row = {{"store_id", storeId.toStdString()},
                      {"method_id", value(method.methodId)},
                      {"is_enabled", value(method.isEnabled)},
                      {"enabled_for_sale", value(method.enabledForSale)},
                      {"enabled_for_refund", value(method.enabledForRefund)},
                      {"allow_split", value(method.allowSplit)},
                      {"display_order", value(method.displayOrder)}};
    BackendClient *client = client_;
    auto written = paymentMethodWrite(
        QStringLiteral("addStorePaymentMethod"), [client, row]() { return client->from(storeMethodsTable).insert(row).execute(); },
        isRetry);
    co_return co_await written;
}

QCoro::Task<bool> StorePaymentMethodServices::deleteStorePaymentMethod(QString methodId, bool isRetry) const
{
    const QString storeId = sessionStoreId(*client_).value_or(QString());
    BackendClient *client = client_;
    auto written = paymentMethodWrite(
        QStringLiteral("deleteStorePaymentMethod"),
        [client, storeId, methodId]() {
            // Both filters are needed. The store id alone would match every method of the store,
            // and the method id alone would match other stores' rows too.
            return client->from(storeMethodsTable)
                .delete_()
                .eq(QStringLiteral("store_id"), storeId)
                .eq(QStringLiteral("method_id"), methodId)
                .execute();
        },
        isRetry);
    co_return co_await written;
}

QCoro::Task<bool> StorePaymentMethodServices::updateStorePaymentMethod(StorePaymentMethodModel method,
                                                                       bool isRetry) const
{
    // Unlike an insert, this sends the record's own store id, so the caller must pass a record
    // with both storeId and methodId filled in.
    const Json row = method.toUpsertJson();
    BackendClient *client = client_;
    auto written = paymentMethodWrite(
        QStringLiteral("updateStorePaymentMethod"),
        [client, row]() { return client->from(storeMethodsTable).upsert(row).execute(); }, isRetry);
    co_return co_await written;
}

QCoro::Task<bool> StorePaymentMethodServices::updateStorePaymentMethodOrder(QList<StorePaymentMethodModel> methods,
                                                                            bool isRetry) const
{
    // Starting from an explicit array makes an empty list go out as []; a default Json would be
    // null.
    Json rows = Json::array();
    for (const StorePaymentMethodModel &method : methods)
        rows.push_back(method.toUpsertJson());
    BackendClient *client = client_;
    auto written = paymentMethodWrite(
        QStringLiteral("updateStorePaymentMethodOrder"),
        [client, rows]() { return client->from(storeMethodsTable).upsert(rows).execute(); }, isRetry);
    co_return co_await written;
}

} // namespace orvek
