/*
 * Sends bills to the backend and turns its answers into print models. Storing a bill reads the
 * store id, builds the request body and calls one server function that answers with the rendered
 * receipt. A guest bill takes two steps instead: an RPC fetches the print payload, which
 * renderPrint() then passes to the rendering function. Failures end as an empty result; known
 * refusals of a bill become toasts through billRefusalMessage(), so callers need only check
 * whether a value came back.
 */
#include "modules/bills/services/bills_services.h"

#include "core/messenger.h"
#include "helpers/exceptions/exception_reporter.h"
#include "helpers/exceptions/permission_refusal.h"
#include "helpers/services/list_read.h"
#include "helpers/storages/secure_storage.h"
#include "helpers/utils/date_time_utils.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

// The code of a server-function refusal: the first of the details' "error",
// "details" and "message" that is given, a JSON text whose "message" is the code.
QString functionCodeText(const FunctionException &error)
{
    const Json &details = error.details();
    if (!details.is_object())
        return {};
    // The first key with a value decides, and later ones are not tried even if it yields no code.
    // With "error" null and "details" holding {"message":"bill_not_found"} as text, the loop skips
    // "error" and returns bill_not_found.
    for (const char *key : {"error", "details", "message"}) {
        const auto it = details.find(key);
        if (it == details.end() || it->is_null())
            continue;
        if (!it->is_string())
            return {};
        // With exceptions switched off, text that is not JSON gives a discarded value, which fails
        // the is_object() test and so counts as no code.
        const Json inner = Json::parse(it->get<std::string>(), nullptr, false);
        if (!inner.is_object() || !inner.contains("message") || !inner["message"].is_string())
            return {};
        return QString::fromStdString(inner["message"].get<std::string>());
    }
    return {};
}

// Returns true for a known refusal even when its message is empty and no toast appears, so the
// caller does not report it as an error.
bool showRefusal(const QString &codeText)
{
    const auto message = billRefusalMessage(codeText);
    if (!message)
        return false;
    if (!message->isEmpty())
        Messenger::instance().toast(*message);
    return true;
}

} // namespace

std::optional<QString> billRefusalMessage(const QString &codeText)
{
    static const std::pair<const char *, const char *> known[] = {
        {"payments_total_mismatch", ""},
        {"duplicate key value violates unique constraint", "Invoice number already exists."},
        {"sequence_closed_edit_denied", "Cannot edit bill: sequence closed."},
        {"refund_qty_exceeds_original", "Bill already refunded."},
        {"refund_item_not_in_original", "Items not exist."},
        {"bill_not_found", "Bill not found."},
    };
    // The codes in the table must be written in lower case, because they are searched for in
    // lowered text; one with a capital would not match.
    const QString lowered = codeText.toLower();
    for (const auto &[code, message] : known)
        if (lowered.contains(QLatin1String(code)))
            return QString::fromUtf8(message);
    return std::nullopt;
}

BillsServices::BillsServices(BackendClient &client) : client_(&client) {}

// The arguments are taken by value and so live in the coroutine across its suspensions. The
// service itself is not copied and must outlive the task, since client_ is read after the first
// wait.
QCoro::Task<std::optional<RenderPrint2Model>> BillsServices::rendercreateBillRenderAndPrint(CreateBillArgs args) const
{
    const QString operation = QStringLiteral("rendercreateBillRenderAndPrint");
    try {
        auto storeRead = SecureStorage::getStoreId();
        const std::optional<QString> storeId = co_await storeRead;
        const Json body = createBillRequestBody(args, storeId, storeNowIso());
        auto call = client_->functions().invoke(QStringLiteral("create_bill_and_render"), body);
        const FunctionResponse answer = co_await call;
        if (answer.status != 200)
            co_return std::nullopt;
        co_return renderPrint2ModelFromJson(answer.data.dump());
    } catch (const FunctionException &error) {
        // Permission refusals are tested before the bill codes and only logged. What neither test
        // recognises is both logged and reported.
        if (showPermissionRefusal(error)) {
            qCWarning(lcServices).noquote() << operation + " refused: " + QString::fromStdString(error.details().dump());
        } else if (!showRefusal(functionCodeText(error))) {
            qCWarning(lcServices).noquote() << operation + " Error: " + QString::fromStdString(error.details().dump());
            ExceptionReporter::reportError(error, QString(), operation);
        }
    } catch (const PostgrestException &error) {
        if (!showPermissionRefusal(error))
            showRefusal(error.message());
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << "Error in " + operation + ": " + QString::fromUtf8(error.what());
        ExceptionReporter::reportError(error, QString(), operation);
    }
    co_return std::nullopt;
}

// The handler here covers the store id, the RPC and the payload check. Standard exceptions from
// the rendering call are caught inside renderPrint() and arrive as an empty result.
QCoro::Task<std::optional<RenderPrintModel>> BillsServices::renderGuestBill(Json identifiers) const
{
    const QString operation = QStringLiteral("renderGuestBill");
    try {
        auto storeRead = SecureStorage::getStoreId();
        const std::optional<QString> storeId = co_await storeRead;
        if (!storeId || storeId->isEmpty())
            co_return std::nullopt;
        // The identifiers travel as JSON text inside one string parameter, not as a nested object.
        const Json params{{"p_store_id", storeId->toStdString()},
                          {"p_kind", "guest_bill"},
                          {"p_identifiers", identifiers.dump()}};
        auto call = client_->rpc(QStringLiteral("api_get_print_payload"), params);
        const Json payload = co_await call;
        // A null payload ends quietly with nothing, while any other value that is not an object
        // raises an error.
        if (payload.is_null())
            co_return std::nullopt;
        if (!payload.is_object())
            throw ModelFormatError("the print payload is not an object");
        auto render = renderPrint(payload);
        co_return co_await render;
    } catch (const std::exception &error) {
        qCWarning(lcServices).noquote() << operation + " error: " + QString::fromUtf8(error.what());
        if (!showPermissionRefusal(error))
            ExceptionReporter::reportError(error, QString(), operation);
    }
    co_return std::nullopt;
}

// An answer other than 200 and a standard exception look the same to the caller: both give
// nothing.
QCoro::Task<std::optional<RenderPrintModel>> BillsServices::renderPrint(Json payload) const
{
    try {
        auto call = client_->functions().invoke(QStringLiteral("render_print_v2"), payload);
        const FunctionResponse answer = co_await call;
        if (answer.status == 200)
            co_return renderPrintModelFromJson(answer.data.dump());
    } catch (const std::exception &) {
        // The callers say what failed; this step neither logs nor reports.
    }
    co_return std::nullopt;
}

} // namespace orvek
