/*
 * Runs the screen that deletes transactions by mode, months or dates. The setters change one
 * shared choice and announce it, which clears the last outcome text. Confirming first counts with
 * a dry run, shows the count for consent, then purges and closes the screen with true. When
 * nothing can be deleted, the reason is left as the outcome and the screen stays open. Each wait
 * is followed by a check that the controller still exists before its members are used again.
 */
#include "sales/screens/delete_transactions/controllers/delete_transactions_controller.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/exceptions/permission_refusal.h"
#include "core/utils/date_picker_bounds.h"
#include "platform/backend_client/backend_exceptions.h"

#include <QPointer>
#include <algorithm>

namespace orvek {

DeleteTransactionsController::DeleteTransactionsController(BackendClient &client, QObject *parent)
    : LoadingController(parent), services_(client)
{
    // What the last "continue" found was about the choice it was made for.
    connect(this, &DeleteTransactionsController::choiceChanged, this, [this] { setOutcome(QString()); });
}

void DeleteTransactionsController::setMode(int mode)
{
    // The range is checked before the cast, which relies on "all" being the highest mode. Choosing
    // the current mode again emits nothing, so the outcome text stays.
    if (mode < 0 || mode > static_cast<int>(DeleteMode::all) || mode == this->mode())
        return;
    choice_.mode = static_cast<DeleteMode>(mode);
    emit choiceChanged();
}

QString DeleteTransactionsController::fromDate() const
{
    return isoDay(choice_.fromDate);
}

QString DeleteTransactionsController::toDate() const
{
    return isoDay(choice_.toDate);
}

void DeleteTransactionsController::changeMonths(int by)
{
    // Held between 1 and 120: a step of -1 from 1 changes nothing and returns below without a
    // signal.
    const int months = std::clamp(choice_.months + by, 1, 120);
    if (months == choice_.months)
        return;
    choice_.months = months;
    emit choiceChanged();
}

void DeleteTransactionsController::setFromDate(const QString &day)
{
    choice_.fromDate = dayOfIso(day);
    emit choiceChanged();
}

void DeleteTransactionsController::setToDate(const QString &day)
{
    choice_.toDate = dayOfIso(day);
    emit choiceChanged();
}

QVariantMap DeleteTransactionsController::pickerBounds(const QString &current) const
{
    const QDate today = QDate::currentDate();
    // The last day is 1 January five years ahead, so any day in 2025 gives 2030-01-01. A day that
    // cannot be read starts the picker at today.
    DatePickerBounds bounds{QDate(2000, 1, 1), QDate(today.year() + 5, 1, 1), dayOfIso(current).value_or(today)};
    // A stored day outside the range is moved to its nearest end: 1995-03-02 becomes 2000-01-01.
    bounds.initial = std::clamp(bounds.initial, bounds.first, bounds.last);
    return bounds.toVariant();
}

// Sends the current choice with the dry-run flag and keeps the loading state around the request.
// Both the count and the real purge go through here, so they build their payload the same way.
QCoro::Task<std::optional<PurgeAnswer>> DeleteTransactionsController::purgeTransactions(bool dryRun)
{
    QPointer<DeleteTransactionsController> self(this);
    setLoading(true);
    nlohmann::ordered_json payload = buildPayload();
    payload["p_dry_run"] = dryRun;
    std::exception_ptr failure;
    std::optional<PurgeAnswer> answer;
    try {
        auto purge = services_.purgeTransactions(payload);
        answer = co_await purge;
    } catch (...) {
        // The exception is held back so that loading is switched off in one place for success and
        // failure alike; it is rethrown afterwards for the caller to handle.
        failure = std::current_exception();
    }
    if (self) {
        setLoading(false);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

QCoro::Task<bool> DeleteTransactionsController::confirmAndPurge()
{
    // An invalid choice or a request already running ends here, before the previous outcome is
    // cleared.
    if (!choice_.validate() || isLoading())
        co_return false;
    QPointer<DeleteTransactionsController> self(this);
    setOutcome(QString());
    try {
        auto count = purgeTransactions(true);
        const std::optional<PurgeAnswer> preview = co_await count;
        if (!self)
            co_return false;
        // No answer and an answer of zero bills both stop before the question, but only the latter
        // can explain why nothing is there to delete.
        if (!preview || preview->bills == 0) {
            setOutcome(preview ? nothingToPurgeText(*preview) : trKey(QStringLiteral("no_transactions_deleted")));
            co_return false;
        }
        const QString message = choice_.summary() + QStringLiteral("\n\n") + purgePreviewText(*preview)
                                 + QStringLiteral("\n\n") + trKey(QStringLiteral("permanent_delete_warning"));
        auto ask = Messenger::instance().confirm(trKey(QStringLiteral("confirm_deletion")), message,
                                                 trKey(QStringLiteral("delete")), trKey(QStringLiteral("cancel")));
        const bool sure = co_await ask;
        // The controller may have gone while the dialog was open, so it is checked along with the
        // answer before anything is deleted.
        if (!self || !sure)
            co_return false;
        auto purge = purgeTransactions();
        const std::optional<PurgeAnswer> purged = co_await purge;
        if (!self)
            co_return false;
        if (!purged) {
            // Gone or kept since they were counted (another terminal's purge, a sale
            // into the open sequence): said from a count made now.
            auto explain = explainNothingPurged();
            co_await explain;
            co_return false;
        }
        Messenger::instance().toast(purgedText(*purged), Messenger::Success);
        // The true result tells the opener that something was deleted. No member is used after
        // this, since the controller may go with its screen.
        Router::instance().back(true);
        co_return true;
    } catch (const std::exception &error) {
        // The backend's refusal is said as it is; the inputs stay for another try.
        if (!showPermissionRefusal(error)) {
            const auto *refused = dynamic_cast<const PostgrestException *>(&error);
            // Statuses 400 to 499 have their own message shown, and only when the permission check
            // has not already handled the error.
            if (refused && refused->status() >= 400 && refused->status() < 500)
                Messenger::instance().toast(refused->message(), Messenger::Error);
        }
    }
    co_return false;
}

// Counts again with a dry run and adds the reason on a second line only if the count is now zero.
// If bills are found or the count fails, the plain message is shown alone.
QCoro::Task<> DeleteTransactionsController::explainNothingPurged()
{
    QPointer<DeleteTransactionsController> self(this);
    QString reason = trKey(QStringLiteral("no_transactions_deleted"));
    try {
        auto count = purgeTransactions(true);
        const std::optional<PurgeAnswer> now = co_await count;
        if (now && now->bills == 0)
            reason += QLatin1Char('\n') + nothingToPurgeText(*now);
    } catch (const std::exception &) {
        // The service has reported it; the plain message stands.
    }
    if (self)
        setOutcome(reason);
}

void DeleteTransactionsController::setOutcome(const QString &outcome)
{
    // An unchanged text emits nothing, so clearing an outcome that is already empty is silent.
    if (outcome_ == outcome)
        return;
    outcome_ = outcome;
    emit outcomeChanged();
}

void DeleteTransactionsController::leave()
{
    // Closes with false, the counterpart of the true sent after a purge.
    Router::instance().back(false);
}

} // namespace orvek
