/*
 * Reads, creates, changes and deletes store members through the backend client. Updating,
 * resetting a PIN and signing out go through memberFunction, which calls a named server function;
 * creating uses an rpc call, while reading and deleting address the member table directly. Failed
 * writes meet in handleWriteFailure, which picks between showing a refusal and reporting the
 * error. The client is the only state, and the operations answer a std::exception with an empty
 * optional.
 */
#include "people/services/user_service.h"

#include "core/messenger.h"
#include "core/exceptions/exception_reporter.h"
#include "core/exceptions/permission_refusal.h"
#include "core/functions/function_call.h"
#include "core/services/list_read.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString membersTable = QStringLiteral("store_members");
// Named, so the PIN hash is never asked for.
const QString memberColumns = QStringLiteral("id,store_id,code,display_name,role,is_active,created_at,role_id,is_owner");

// Recognises a taken PIN by the wording of the error, since no code or type is compared.
bool isPinClash(const QString &text)
{
    // The text is lowered first, so the patterns must stay in lower case: "PIN_ALREADY_IN_USE"
    // matches the first one.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("pin_already_in_use")) || lower.contains(QLatin1String("already exists"));
}

// What every write does with its failure: a refusal for want of a right is shown
// as the backend said it; anything else is reported. A PIN clash is toasted too
// where the operation can meet one.
void handleWriteFailure(const QString &operation, const std::exception &error, bool pinCanClash)
{
    // A refusal has been shown to the user by this call, so it is only logged; returning here
    // keeps the report and the PIN toast from following it.
    if (showPermissionRefusal(error)) {
        logServiceFailure(operation, error);
        return;
    }
    reportServiceFailure(operation, error);
    // "already exists" is a broad match, so the toast also needs a caller that sends a PIN and an
    // error that is not an authorisation failure.
    if (pinCanClash && !isAuthorisationFailure(error) && isPinClash(errorText(error)))
        Messenger::instance().toast(QString::fromLatin1(UserService::kPinInUse), Messenger::Error);
}

// A member call through a server function: true on 200, else nothing.
QCoro::Task<std::optional<bool>> memberFunction(BackendClient *client, QString operation, QString name, Json body,
                                                 bool pinCanClash)
{
    const HeaderList headers;
    auto call = callFunction(*client, name, body, headers, AuthRetry::RenewAndRepeat);
    const FunctionOutcome outcome = co_await call;
    // An outcome that is not OK holds either an exception or an answer with another status; the
    // two are handled apart below.
    if (outcome.isOk())
        co_return true;
    if (outcome.failure) {
        try {
            // Rethrowing is how the stored exception becomes a std::exception that
            // handleWriteFailure can inspect.
            std::rethrow_exception(outcome.failure);
        } catch (const std::exception &error) {
            handleWriteFailure(operation, error, pinCanClash);
        }
    } else {
        // Without a stored exception the answer is read directly, so this branch relies on one
        // being there.
        reportServiceFailure(operation, QStringLiteral("unexpected answer status %1").arg(outcome.answer->status));
    }
    co_return std::nullopt;
}

} // namespace

// Only the address is kept: the client must outlive the service and its running operations.
UserService::UserService(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<UsersModel>>> UserService::fetchUsers() const
{
    // The query captures this copy of the pointer and not the service, so running it does not
    // touch the service object.
    BackendClient *client = client_;
    auto query = [client]() {
        return client->from(membersTable).select(memberColumns).order(QStringLiteral("created_at"), false, false).execute();
    };
    auto read = readList<UsersModel>(QStringLiteral("fetchUsers"), query);
    co_return co_await read;
}

QCoro::Task<std::optional<bool>> UserService::createUser(QString displayName, QString pin, QString roleId) const
{
    const QString operation = QStringLiteral("createUser");
    // The lambda below holds its own copy of these values, so a repeated call sends the same
    // member.
    const Json params = {{"p_display_name", displayName.toStdString()},
                         {"p_store_role_id", roleId.toStdString()},
                         {"p_pin", pin.toStdString()}};
    try {
        BackendClient *client = client_;
        auto call = withAuthRetry<Json>(operation, [client, params]() {
            return client->rpc(QStringLiteral("create_store_member"), params);
        });
        const Json answer = co_await call;
        // A null answer counts as failure even though nothing was raised; it is logged as a
        // warning without a toast.
        if (answer.is_null()) {
            qCWarning(lcServices, "Create User Response is null");
            co_return std::nullopt;
        }
        co_return true;
    } catch (const std::exception &error) {
        // Creating sends a PIN, so a clash is possible and gets its toast.
        handleWriteFailure(operation, error, true);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> UserService::updateUser(QString memberId, QString displayName, QString roleId,
                                                         bool isActive) const
{
    const Json body = {{"member_id", memberId.toStdString()},
                       {"display_name", displayName.toStdString()},
                       {"store_role_id", roleId.toStdString()},
                       {"code", ""},
                       {"is_active", isActive}};
    // No PIN is sent here, so an "already exists" error is reported without the PIN toast.
    auto call = memberFunction(client_, QStringLiteral("updateUser"), QStringLiteral("update_member_info"), body, false);
    co_return co_await call;
}

QCoro::Task<std::optional<bool>> UserService::resetUserPin(QString memberId, QString pin) const
{
    const Json body = {{"member_id", memberId.toStdString()}, {"pin", pin.toStdString()}};
    // The new PIN may belong to another member, hence the last argument is true.
    auto call = memberFunction(client_, QStringLiteral("resetUserPin"), QStringLiteral("update_member_pin"), body, true);
    co_return co_await call;
}

QCoro::Task<std::optional<bool>> UserService::signOutEverywhere(QString memberId) const
{
    const Json body = {{"member_id", memberId.toStdString()}};
    auto call = memberFunction(client_, QStringLiteral("signOutEverywhere"), QStringLiteral("sign_out_member"), body,
                               false);
    co_return co_await call;
}

QCoro::Task<std::optional<bool>> UserService::deleteUser(QString memberId) const
{
    const QString operation = QStringLiteral("deleteUser");
    try {
        BackendClient *client = client_;
        auto removal = withAuthRetry<Json>(operation, [client, memberId]() {
            return client->from(membersTable).delete_().eq(QStringLiteral("id"), memberId).execute();
        });
        // The answer is not examined: true means that the call raised nothing, not that a row was
        // counted.
        co_await removal;
        co_return true;
    } catch (const std::exception &error) {
        handleWriteFailure(operation, error, false);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<UsersModel>> UserService::getUserById(QString memberId) const
{
    const QString operation = QStringLiteral("getUserById");
    try {
        BackendClient *client = client_;
        auto rows = withAuthRetry<Json>(operation, [client, memberId] {
            QueryBuilder query = client->from(membersTable);
            query.select(memberColumns).eq(QStringLiteral("id"), memberId).limit(1);
            return query.execute();
        });
        const Json answer = co_await rows;
        // The conversion stays inside the try block, so an unreadable row that raises is logged
        // like a failed read.
        const QList<UsersModel> members = modelList<UsersModel>(answer);
        // No match falls through to the same empty result as a failure; the caller cannot tell
        // them apart.
        if (!members.isEmpty())
            co_return members.first();
    } catch (const std::exception &error) {
        logServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

} // namespace orvek
