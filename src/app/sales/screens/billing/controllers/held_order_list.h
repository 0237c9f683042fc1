#pragma once

#include "core/assign_property.h"
#include "sales/controllers/held_order_context.h"
#include "sales/models/held_orders_model.h"
#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// What one read of a context's held orders found.
struct HeldOrderPage
{
    QList<HeldOrdersModel> orders;
    QHash<QString, QString> openElsewhere; // id → holder, as the backend said with the list

    // Another terminal than this one had the order open when the page was read.
    bool isOpenElsewhere(const HeldOrdersModel &order) const { return order.id && openElsewhere.contains(*order.id); }
};

// The held orders of the order's context as the held-orders sheet shows them: the
// newest page read from the backend, the search over what it read, and whether a
// read runs. Each property has its own signal, sent only when its value changed;
// the rows announce every read.
class HeldOrderList : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    // One map per shown order: id, orderNumber, grandTotalCents, customerId, createdAt, openElsewhere.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    explicit HeldOrderList(HeldOrdersServices services, QObject *parent = nullptr);

    const QList<HeldOrdersModel> &orders() const { return shown_.orders; }
    // The listed order with this id.
    std::optional<HeldOrdersModel> find(const QString &id) const;
    // The listed orders whose number contains the search text, trimmed and in any
    // case; the search filters only what was read.
    QVariantList rows() const;
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    bool isLoading() const { return isLoading_; }

    // Reads the context's newest held orders (a failed page reads as none): what it
    // read, or nothing when the read broke off. The list shows the newest read
    // started, whatever order the answers come back in.
    QCoro::Task<std::optional<HeldOrderPage>> load(HeldOrderContext context);

signals:
    void rowsChanged();
    void searchTextChanged();
    void isLoadingChanged();

private:
    void setLoading(bool on) { assignProperty(this, isLoading_, on, &HeldOrderList::isLoadingChanged); }

    HeldOrdersServices services_;
    HeldOrderPage shown_; // the newest read's
    quint64 readsStarted_ = 0;
    QString searchText_;
    bool isLoading_ = false;
};

} // namespace orvek
