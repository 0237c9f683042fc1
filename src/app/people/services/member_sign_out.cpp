/*
 * Ends a member's session in a fixed order: registered steps run first, then the service signs
 * out, then the device store is cleared, and finally the router goes to the sign-in. The two
 * public sign-outs differ only in how much of the store they clear. A session ended by the backend
 * arrives as a queued signal and takes the same path, provided the stored login status still says
 * signed in. The registered steps live in one process-wide list.
 */
#include "people/services/member_sign_out.h"

#include "core/messenger.h"
#include "core/exceptions/service_failure.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"

#include <QList>
#include <QPointer>

namespace orvek {

namespace {

enum class Forget { Session, Everything };

struct StepBeforeSessionEnds
{
    QPointer<QObject> owner;
    std::function<QCoro::Task<>()> step;
};

QList<StepBeforeSessionEnds> &stepsBeforeSessionEnds()
{
    static QList<StepBeforeSessionEnds> steps;
    return steps;
}

QCoro::Task<> runStepsBeforeSessionEnds()
{
    auto &steps = stepsBeforeSessionEnds();
    // Entries whose owner is gone are dropped here. The rest are copied, because a step may
    // register another one while it is awaited, which would change the list under the loop.
    steps.removeIf([](const StepBeforeSessionEnds &s) { return !s.owner; });
    const QList<StepBeforeSessionEnds> due = steps;
    for (const auto &each : due) {
        // Checked again, since this owner may have been destroyed while an earlier step was
        // awaited.
        if (!each.owner)
            continue;
        try {
            auto step = each.step();
            co_await step;
        } catch (const std::exception &error) {
            reportServiceFailure(QStringLiteral("stepBeforeSignOut"), error);
        }
    }
}

QCoro::Task<> forgetSession()
{
    co_await SecureStorage::setLoginStatus(false);
    co_await SecureStorage::clearAccessToken();
    co_await SecureStorage::clearBusinessName();
    co_await SecureStorage::clearBills();
    co_await SecureStorage::clearBillNumber();
    co_await SecureStorage::clearStoreId();
    co_await SecureStorage::clearPermissions();
    co_await SecureStorage::clearAllScreenPreviews();
    // A session ended at the backend leaves nothing behind that could start
    // another one or name the member.
    for (const char *key : {StorageKeys::refreshToken, StorageKeys::userId, StorageKeys::memberId,
                            StorageKeys::userName, StorageKeys::roleId, StorageKeys::isOwner})
        co_await SecureStorage::deleteKey(QString::fromLatin1(key));
}

QCoro::Task<> signOut(LoginService service, Forget forget)
{
    auto steps = runStepsBeforeSessionEnds();
    co_await steps;
    auto ended = service.signOut();
    co_await ended;
    // A failure to clear the store is logged and does not keep the member from reaching the
    // sign-in.
    try {
        if (forget == Forget::Everything) {
            auto cleared = SecureStorage::clearAll();
            co_await cleared;
        } else {
            auto cleared = forgetSession();
            co_await cleared;
        }
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("clearDeviceStoreOnSignOut"), error);
    }
    Router::instance().offAll(QString::fromLatin1("/login"));
}

} // namespace

QCoro::Task<> signOutMember(LoginService service)
{
    auto done = signOut(service, Forget::Session);
    co_await done;
}

QCoro::Task<> signOutAndForgetDevice(LoginService service)
{
    auto done = signOut(service, Forget::Everything);
    co_await done;
}

void beforeSessionEnds(QObject *owner, std::function<QCoro::Task<>()> step)
{
    // Only a weak pointer to the owner is kept, so destroying it cancels the step; a step given a
    // null owner does not run.
    stepsBeforeSessionEnds().append({owner, std::move(step)});
}

namespace member_sign_out_detail {

// Several calls refused at once end the session once.
bool ending = false;

QCoro::Task<> endRefusedSession(BackendClient &client)
{
    if (ending)
        co_return;
    ending = true;
    try {
        auto status = SecureStorage::getLoginStatus();
        const bool signedIn = co_await status;
        if (signedIn) {
            Messenger::instance().replaceToast(trKey(QStringLiteral("account_inactive_no_stores")), Messenger::Error);
            auto done = signOutMember(LoginService(client));
            co_await done;
        }
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("signOutEndedSession"), error);
    }
    // Reached after a caught failure as well, so a later refusal can start a new sign-out.
    ending = false;
}

} // namespace member_sign_out_detail

void signOutWhenSessionEnds(BackendClient &client)
{
    AuthClient &auth = client.auth();
    // Queued, so the sign-out starts from the event loop rather than inside the code that emits
    // the signal. The lambda holds the client by reference, and the connection ends with its
    // AuthClient.
    QObject::connect(
        &auth, &AuthClient::sessionEnded, &auth, [&client] { member_sign_out_detail::endRefusedSession(client); },
        Qt::QueuedConnection);
}

} // namespace orvek
