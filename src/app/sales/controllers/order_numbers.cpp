/*
 * Gets the open order's number from the device, or from the services when none is stored or a
 * fetch is forced, and shows it through setOrderNumber. The mode decides where it is kept:
 * TableOrderStorage under the table id in restaurant mode, SecureStorage otherwise. In restaurant
 * mode without a selected table a number is shown but not stored. persistOrderNumberForContext and
 * clearOrderNumberForContext touch the device only, so the number shown stays as it is.
 */
#include "sales/controllers/order_numbers.h"

#include "core/storages/secure_storage.h"
#include "restaurant/models/table_order_storage.h"

#include <QDebug>
#include <QPointer>

namespace orvek {

OrderNumbers::OrderNumbers(HeldOrdersServices *services, Context context, QObject *parent)
    : QObject(parent), services_(services), context_(std::move(context))
{
}

void OrderNumbers::setOrderNumber(QString number)
{
    if (number == orderNumber_)
        return;
    orderNumber_ = std::move(number);
    emit orderNumberChanged();
}

QString OrderNumbers::contextKey(std::optional<QString> mode, std::optional<QString> tableId) const
{
    // An argument given as "" still counts as given: mode "standard" with table "" yields
    // "standard|", whatever table is selected.
    return mode.value_or(context_.modeName()) + QLatin1Char('|') + tableId.value_or(context_.tableId());
}

QCoro::Task<> OrderNumbers::fetchInto(QPointer<OrderNumbers> self, QString tableKey)
{
    HeldOrdersServices services = *services_; // stateless: a copy outlives this object
    // Read before the wait, so a mode switched while the answer is on its way does not change
    // where the number goes.
    const bool restaurant = context_.isRestaurant();
    const auto answer = co_await services.getOrderNumber();
    const QString number = answer.value_or(QString()).trimmed();
    if (!self)
        co_return;
    // An empty answer blanks the number shown but leaves the stored one alone.
    setOrderNumber(number);
    if (number.isEmpty())
        co_return;
    if (!restaurant)
        co_await SecureStorage::setLastOrderNumber(number);
    else if (!tableKey.isEmpty())
        co_await TableOrderStorage::setOrderNumber(tableKey, number);
}

QCoro::Task<> OrderNumbers::getOrderNumber(bool forceFetch)
{
    QPointer<OrderNumbers> self(this);
    try {
        const QString tableKey = context_.tableId();
        if (!forceFetch) {
            std::optional<QString> stored;
            if (!context_.isRestaurant())
                stored = co_await SecureStorage::getLastOrderNumber();
            else if (!tableKey.isEmpty())
                stored = co_await TableOrderStorage::getOrderNumber(tableKey);
            if (!self)
                co_return;
            if (stored && !stored->trimmed().isEmpty()) {
                setOrderNumber(*stored);
                co_return;
            }
        }
        co_await fetchInto(self, tableKey);
    } catch (const std::exception &error) {
        // If the services throw, the old number stays on show; if only storing throws, the new one
        // is already shown.
        qWarning().noquote() << "Error fetching order number: " << error.what();
    }
}

QCoro::Task<> OrderNumbers::persistOrderNumberForContext(QString number)
{
    number = number.trimmed();
    if (number.isEmpty())
        co_return;
    if (!context_.isRestaurant()) {
        co_await SecureStorage::setLastOrderNumber(number);
        co_return;
    }
    const QString tableKey = context_.tableId();
    if (!tableKey.isEmpty())
        co_await TableOrderStorage::setOrderNumber(tableKey, number);
}

QCoro::Task<> OrderNumbers::clearOrderNumberForContext()
{
    if (!context_.isRestaurant()) {
        co_await SecureStorage::clearOrderNumber();
        co_return;
    }
    const QString tableKey = context_.tableId();
    if (!tableKey.isEmpty())
        co_await TableOrderStorage::clearOrderNumber(tableKey);
}

} // namespace orvek
