#include "sales/screens/billing/controllers/held_order_list.h"

#include <QDebug>
#include <QPointer>
#include <QVariantMap>
#include <utility>

namespace orvek {

HeldOrderList::HeldOrderList(HeldOrdersServices services, QObject *parent)
    : QObject(parent), services_(std::move(services))
{}

std::optional<HeldOrdersModel> HeldOrderList::find(const QString &id) const
{
    for (const auto &order : shown_.orders) {
        if (order.id.value_or(QString()) == id)
            return order;
    }
    return std::nullopt;
}

void HeldOrderList::setSearchText(const QString &text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    emit searchTextChanged();
    emit rowsChanged();
}

QVariantList HeldOrderList::rows() const
{
    const QString needle = searchText_.trimmed().toLower();
    QVariantList rows;
    for (const auto &order : shown_.orders) {
        const QString number = order.data ? order.data->orderNumber.value_or(QString()) : QString();
        if (!needle.isEmpty() && !number.toLower().contains(needle))
            continue;
        rows.append(QVariantMap{
            {QStringLiteral("id"), order.id.value_or(QString())},
            {QStringLiteral("orderNumber"), number},
            {QStringLiteral("grandTotalCents"), qint64(order.data ? order.data->grandTotal.value_or(Money()).cents() : 0)},
            {QStringLiteral("customerId"), order.data ? order.data->customerId.value_or(QString()) : QString()},
            {QStringLiteral("createdAt"), order.createdAt ? QVariant(*order.createdAt) : QVariant()},
            {QStringLiteral("openElsewhere"), shown_.isOpenElsewhere(order)},
        });
    }
    return rows;
}

QCoro::Task<std::optional<HeldOrderPage>> HeldOrderList::load(HeldOrderContext context)
{
    QPointer<HeldOrderList> self(this);
    HeldOrdersServices services = services_; // the read may outlive the list
    const quint64 read = ++readsStarted_;
    setLoading(true);
    try {
        auto pageRead = listHeldOrdersForContext(services, context);
        auto page = co_await pageRead;
        // Read after the page: an order opened elsewhere meanwhile shows as such.
        auto openRead = services.heldOrdersOpenElsewhere();
        auto open = co_await openRead;
        if (!self)
            co_return std::nullopt;
        HeldOrderPage found{page.value_or(QList<HeldOrdersModel>{}), open.value_or(QHash<QString, QString>{})};
        // A read that ends after a newer one began (another table's, say) answers its
        // caller but leaves the list to the newer one.
        if (read == readsStarted_) {
            // All in place before any is announced: a view sees the rows as loaded.
            shown_ = found;
            const bool wasLoading = std::exchange(isLoading_, false);
            emit rowsChanged();
            if (wasLoading)
                emit isLoadingChanged();
        }
        co_return found;
    } catch (const std::exception &error) {
        qWarning().noquote() << "listHeldOrders Exception: " << error.what();
        if (self && read == readsStarted_)
            setLoading(false);
        co_return std::nullopt;
    }
}

} // namespace orvek
