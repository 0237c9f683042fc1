/*
 * Serves the signed-in store's own profile: it reads and updates the stores row, calls the
 * get_store and delete_account functions and uploads a picture. Row access goes through
 * withAuthRetry, and function calls go through callFunctionForAnswer with RenewAndRepeat. The
 * backend errors caught here are reported and shown as a toast before they become an empty result,
 * so callers need not show them again. The methods share only client_, a reference whose target
 * must outlive this object and its running tasks.
 */
#include "store/services/storesettings_service.h"

#include "core/messenger.h"
#include "core/exceptions/service_failure.h"
#include "core/functions/function_call.h"
#include "core/image/picture_address.h"
#include "core/image/picture_upload.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStoreSettings, "orvek.storesettings")

namespace orvek {

namespace {


// The store of the client's session; raises when nobody is signed in.
QString requireStoreId(const BackendClient &client)
{
    const std::optional<QString> storeId = sessionStoreId(client);
    // An empty id is refused like a missing one, so the update below cannot filter on an empty
    // string.
    if (!storeId || storeId->isEmpty())
        throw std::runtime_error("Store ID not found");
    return *storeId;
}

} // namespace

QCoro::Task<std::optional<StoreSettingsModel>> StoresettingsService::fetchStoreSettings()
{
    const std::optional<QString> storeId = sessionStoreId(client_);
    if (!storeId || storeId->isEmpty())
        co_return std::nullopt;
    try {
        BackendClient *client = &client_;
        const QString id = *storeId;
        auto read = withAuthRetry<Json>(QStringLiteral("fetchStoreSettings"), [client, id] {
            return client->from(QStringLiteral("stores")).select().eq(QStringLiteral("id"), id).single().execute();
        });
        const Json row = co_await read;
        co_return StoreSettingsModel::fromJson(row);
    } catch (const PostgrestException &error) {
        // Only PostgrestException becomes null here; an exception of another type passes through
        // the task to whoever awaits it.
        reportServiceFailure(QStringLiteral("fetchStoreSettings"), error);
        Messenger::instance().toast(error.message(), Messenger::Error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<StoreModel>> StoresettingsService::fetchStoreDetails()
{
    try {
        const QString function = QStringLiteral("get_store");
        // A default-built Json is null, which stands for no body in this GET call. It is a named
        // local so that it lives across the await.
        const Json noBody;
        auto call = callFunctionForAnswer(client_, function, noBody, AuthRetry::RenewAndRepeat, FunctionMethod::Get);
        const FunctionResponse answer = co_await call;
        co_return StoreModel::fromJson(answer.data);
    } catch (const FunctionException &error) {
        reportServiceFailure(QStringLiteral("fetchStoreDetails"), error);
        Messenger::instance().toast(error.reasonPhrase(), Messenger::Error);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> StoresettingsService::updateStoreSettings(StoreFields fields)
{
    // Called before the try, so its std::runtime_error reaches the awaiting caller without a
    // report or a toast.
    const QString storeId = requireStoreId(client_);
    try {
        // The form edits four metadata values; the others the row holds (who created
        // the store, the owner's mobile number, …) are carried over unchanged.
        const QString operation = QStringLiteral("updateStoreSettings");
        BackendClient *client = &client_;
        // The current metadata must be read first: the update sends the whole object as the
        // column's new value, so a key missing from it would be lost.
        auto read = withAuthRetry<Json>(operation, [client, storeId] {
            return client->from(QStringLiteral("stores"))
                .select(QStringLiteral("metadata"))
                .eq(QStringLiteral("id"), storeId)
                .maybeSingle()
                .execute();
        });
        const Json current = co_await read;
        // is_object() is tested first because value() throws on anything but an object. A missing
        // row, or metadata that is absent or not an object, starts from an empty object. Otherwise
        // {"created_by": "u1", "upi_id": "old"} with a form value of "new" keeps created_by and
        // replaces upi_id, next to the other three form values.
        Json metadata = current.is_object() && current.value("metadata", Json()).is_object()
                            ? current["metadata"]
                            : Json::object();
        metadata["merchant_name"] = fields.merchantName.toStdString();
        metadata["upi_id"] = fields.upiId.toStdString();
        metadata["logo"] = jsonfield::value(fields.logo);
        metadata["website"] = fields.website.toStdString();

        // The form's one address fills both location and address, so the two columns are equal
        // after a save.
        const Json values{{"id", storeId.toStdString()},
                          {"name", fields.name.toStdString()},
                          {"location", fields.address.toStdString()},
                          {"address", fields.address.toStdString()},
                          {"phone", fields.phone.toStdString()},
                          {"email", fields.email.toStdString()},
                          {"tax_id", fields.taxId.toStdString()},
                          {"metadata", metadata}};
        // The values are complete before the write and captured by copy, so a repeated attempt
        // sends the same object without reading the row again.
        auto write = withAuthRetry<Json>(operation, [client, storeId, values] {
            return client->from(QStringLiteral("stores")).update(values).eq(QStringLiteral("id"), storeId).execute();
        });
        co_await write;
        co_return true;
    } catch (const PostgrestException &error) {
        reportServiceFailure(QStringLiteral("updateStoreSettings"), error);
        Messenger::instance().toast(error.message(), Messenger::Error);
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> StoresettingsService::uploadStoreImage(QString filePath)
{
    // The optional address from uploadPicture is passed on unchanged; this method adds no report
    // or toast of its own.
    auto upload = uploadPicture(client_, {.operation = QStringLiteral("uploadStoreImage"),
                                          .bucket = QString::fromLatin1(kStorePictures),
                                          .owner = std::nullopt,
                                          .filePath = filePath});
    co_return co_await upload;
}

QCoro::Task<bool> StoresettingsService::deleteStore(QString phone)
{
    // Shared by the three handlers below, which differ in where they find the error text.
    const auto failed = [](const QString &text) {
        Messenger::instance().toast("Failed to delete store: " + text, Messenger::Error);
    };
    try {
        const Json body{{"phone", phone.toStdString()}, {"dryRun", false}};
        const QString name = QStringLiteral("delete_account");
        auto call = callFunctionForAnswer(client_, name, body, AuthRetry::RenewAndRepeat);
        const FunctionResponse answer = co_await call;
        qCInfo(lcStoreSettings) << "Delete Store Status: " << answer.status;
        // The client only sees 2xx answers here, and any of them means the store is
        // gone: reporting one as a failure would keep a session to a deleted store.
        Messenger::instance().toast(QStringLiteral("Store deleted successfully"), Messenger::Success);
        co_return true;
    } catch (const FunctionException &error) {
        reportServiceFailure(QStringLiteral("deleteStore"), error);
        failed(error.toString());
    } catch (const PostgrestException &error) {
        reportServiceFailure(QStringLiteral("deleteStore"), error);
        failed(error.message());
    } catch (const std::exception &error) {
        // Handlers are tried in order, so this general one must stay last; placed first, it would
        // take the Postgrest errors and their message() text would not be used.
        reportServiceFailure(QStringLiteral("deleteStore"), error);
        failed(QString::fromUtf8(error.what()));
    }
    co_return false;
}

} // namespace orvek
