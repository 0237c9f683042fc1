#include "store/services/storesettings_service.h"

#include "core/messenger.h"
#include "core/exceptions/exception_reporter.h"
#include "core/functions/function_call.h"
#include "core/services/store_asset_upload.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "core/token/refresh_access_token.h"
#include "core/utils/api_list.h"
#include "platform/backend_client/backend_client.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeDatabase>

Q_LOGGING_CATEGORY(lcStoreSettings, "orvek.storesettings")

namespace orvek {

namespace {

void logAndReport(const QString &line, const std::exception &error, const char *context)
{
    qCWarning(lcStoreSettings).noquote() << line;
    ExceptionReporter::reportError(error, QString(), QString::fromLatin1(context));
}

// The store of the client's session; raises when nobody is signed in.
QString requireStoreId(const BackendClient &client)
{
    const std::optional<QString> storeId = sessionStoreId(client);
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
        const Json row = co_await client_.from(QStringLiteral("stores")).select().eq(QStringLiteral("id"), *storeId).single().execute();
        co_return StoreSettingsModel::fromJson(row);
    } catch (const PostgrestException &error) {
        logAndReport("FetchStoreSettings Error: " + error.message() + '\n', error, "fetchStoreSettings");
        Messenger::instance().toast(error.message(), Messenger::Error);
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<StoreModel>> StoresettingsService::fetchStoreDetails()
{
    try {
        const QString function = QStringLiteral("get_store");
        const Json noBody;
        auto call = callFunctionForAnswer(client_, function, noBody, FunctionMethod::Get);
        const FunctionResponse answer = co_await call;
        co_return StoreModel::fromJson(answer.data);
    } catch (const FunctionException &error) {
        logAndReport("FetchStoreDetails Error: " + error.reasonPhrase() + '\n', error, "fetchStoreDetails");
        Messenger::instance().toast(error.reasonPhrase(), Messenger::Error);
        co_return std::nullopt;
    }
}

QCoro::Task<bool> StoresettingsService::updateStoreSettings(StoreFields fields)
{
    const QString storeId = requireStoreId(client_);
    try {
        // The form edits four metadata values; the others the row holds (who created
        // the store, the owner's mobile number, …) are carried over unchanged.
        const Json current = co_await client_.from(QStringLiteral("stores"))
                                 .select(QStringLiteral("metadata"))
                                 .eq(QStringLiteral("id"), storeId)
                                 .maybeSingle()
                                 .execute();
        Json metadata = current.is_object() && current.value("metadata", Json()).is_object()
                            ? current["metadata"]
                            : Json::object();
        metadata["merchant_name"] = fields.merchantName.toStdString();
        metadata["upi_id"] = fields.upiId.toStdString();
        metadata["logo"] = jsonfield::value(fields.logo);
        metadata["website"] = fields.website.toStdString();

        const Json values{{"id", storeId.toStdString()},
                          {"name", fields.name.toStdString()},
                          {"location", fields.address.toStdString()},
                          {"address", fields.address.toStdString()},
                          {"phone", fields.phone.toStdString()},
                          {"email", fields.email.toStdString()},
                          {"tax_id", fields.taxId.toStdString()},
                          {"metadata", metadata}};
        co_await client_.from(QStringLiteral("stores")).update(values).eq(QStringLiteral("id"), storeId).execute();
        co_return true;
    } catch (const PostgrestException &error) {
        logAndReport("UpdateStoreSettings Error: " + error.message() + '\n', error, "updateStoreSettings");
        Messenger::instance().toast(error.message(), Messenger::Error);
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> StoresettingsService::uploadStoreImage(QString filePath)
{
    auto upload = uploadStoreAsset(client_, std::move(filePath), [](const QString &storeId, const QString &fileName) {
        return storeId + '/' + storeId + '-' + fileName;
    }, QStringLiteral("uploadStoreImage"));
    co_return co_await upload;
}

QCoro::Task<bool> StoresettingsService::deleteStore(QString phone)
{
    const auto failed = [](const QString &text) {
        Messenger::instance().toast("Failed to delete store: " + text, Messenger::Error);
    };
    try {
        const Json body{{"phone", phone.toStdString()}, {"dryRun", false}};
        const QString name = QStringLiteral("delete_account");
        auto call = callFunctionForAnswer(client_, name, body);
        const FunctionResponse answer = co_await call;
        qCInfo(lcStoreSettings) << "Delete Store Status: " << answer.status;
        // The client only sees 2xx answers here, and any of them means the store is
        // gone: reporting one as a failure would keep a session to a deleted store.
        Messenger::instance().toast(QStringLiteral("Store deleted successfully"), Messenger::Success);
        co_return true;
    } catch (const FunctionException &error) {
        logAndReport("DeleteStore Error: " + error.toString(), error, "deleteStore");
        failed(error.toString());
    } catch (const PostgrestException &error) {
        logAndReport("DeleteStore Postgrest Error: " + error.message(), error, "deleteStore");
        failed(error.message());
    } catch (const std::exception &error) {
        logAndReport("DeleteStore General Error: " + QString::fromUtf8(error.what()), error, "deleteStore");
        failed(QString::fromUtf8(error.what()));
    }
    co_return false;
}

} // namespace orvek
