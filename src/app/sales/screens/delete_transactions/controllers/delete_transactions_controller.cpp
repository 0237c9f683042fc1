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
}

void DeleteTransactionsController::setMode(int mode)
{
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
    DatePickerBounds bounds{QDate(2000, 1, 1), QDate(today.year() + 5, 1, 1), dayOfIso(current).value_or(today)};
    bounds.initial = std::clamp(bounds.initial, bounds.first, bounds.last);
    return bounds.toVariant();
}

QCoro::Task<bool> DeleteTransactionsController::purgeTransactions()
{
    QPointer<DeleteTransactionsController> self(this);
    setLoading(true);
    const nlohmann::ordered_json payload = buildPayload();
    std::exception_ptr failure;
    bool deleted = false;
    try {
        auto purge = services_.purgeTransactions(payload);
        deleted = co_await purge;
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        setLoading(false);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return deleted;
}

QCoro::Task<bool> DeleteTransactionsController::confirmAndPurge()
{
    if (!choice_.validate() || isLoading())
        co_return false;
    QPointer<DeleteTransactionsController> self(this);
    const QString message = choice_.summary() + QStringLiteral("\n\n") + trKey(QStringLiteral("permanent_delete_warning"));
    auto ask = Messenger::instance().confirm(trKey(QStringLiteral("confirm_deletion")), message,
                                             trKey(QStringLiteral("delete")), trKey(QStringLiteral("cancel")));
    const bool sure = co_await ask;
    if (!self || !sure)
        co_return false;
    try {
        auto purge = purgeTransactions();
        const bool deleted = co_await purge;
        if (!self)
            co_return false;
        if (!deleted) {
            Messenger::instance().toast(trKey(QStringLiteral("no_transactions_deleted")));
            co_return false;
        }
        Messenger::instance().toast(trKey(QStringLiteral("transactions_deleted_success")), Messenger::Success);
        Router::instance().back(true);
        co_return true;
    } catch (const std::exception &error) {
        // The backend's refusal is said as it is; the inputs stay for another try.
        if (!showPermissionRefusal(error)) {
            const auto *refused = dynamic_cast<const PostgrestException *>(&error);
            if (refused && refused->status() >= 400 && refused->status() < 500)
                Messenger::instance().toast(refused->message(), Messenger::Error);
        }
    }
    co_return false;
}

void DeleteTransactionsController::leave()
{
    Router::instance().back(false);
}

} // namespace orvek
