#pragma once

#include "core/assign_property.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace orvek {

// Which order the sales screen holds: a counter sale or a restaurant table's
// order, a stored bill being edited or refunded, and the numbers naming it.
// Each property has its own signal, sent only when its value changed.
class OrderContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of BillingController")
    Q_PROPERTY(BillingMode billingMode READ billingMode NOTIFY billingModeChanged)
    Q_PROPERTY(bool isRestaurantMode READ isRestaurantMode NOTIFY isRestaurantModeChanged)
    Q_PROPERTY(bool isTableOrder READ isTableOrder NOTIFY isTableOrderChanged)
    Q_PROPERTY(QVariant selectedTable READ selectedTable NOTIFY selectedTableChanged)
    Q_PROPERTY(QString floorName READ floorName NOTIFY floorNameChanged)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY isEditChanged)
    Q_PROPERTY(bool isRefund READ isRefund NOTIFY isRefundChanged)
    Q_PROPERTY(bool isRefundEdit READ isRefundEdit NOTIFY isRefundEditChanged)
    Q_PROPERTY(QString billId READ billId NOTIFY billIdChanged)
    Q_PROPERTY(QString refundOfBillId READ refundOfBillId NOTIFY refundOfBillIdChanged)
    Q_PROPERTY(QString invoiceNumber READ invoiceNumber NOTIFY invoiceNumberChanged)
    Q_PROPERTY(QString orderNumber READ orderNumber NOTIFY orderNumberChanged)
    Q_PROPERTY(QString currentHeldOrderId READ currentHeldOrderId NOTIFY currentHeldOrderIdChanged)
    Q_PROPERTY(QDateTime billDate READ billDate NOTIFY billDateChanged)

public:
    enum class BillingMode { standard, restaurant };
    Q_ENUM(BillingMode)

    explicit OrderContext(QDateTime billDate, QObject *parent = nullptr) : QObject(parent), billDate_(billDate) {}
    // A mode as routes hand it over: the enum, "restaurant" in any case, or the
    // enum's number; anything else, or nothing, is a counter sale.
    static BillingMode billingModeOf(const QVariant &value);

    BillingMode billingMode() const { return billingMode_; }
    bool isRestaurantMode() const { return billingMode_ == BillingMode::restaurant; }
    bool isTableOrder() const { return isTableOrder_; }
    // The table record of a table order.
    QVariant selectedTable() const { return selectedTable_; }
    QString floorName() const { return floorName_.value_or(QString()); }
    bool isEdit() const { return isEdit_; }
    bool isRefund() const { return isRefund_; }
    bool isRefundEdit() const { return isRefundEdit_; }
    // Editing or refunding a stored bill.
    bool editModesOn() const { return isEdit_ || isRefund_ || isRefundEdit_; }
    QString billId() const { return billId_; }
    QString refundOfBillId() const { return refundOfBillId_; }
    QString invoiceNumber() const { return invoiceNumber_; }
    QString orderNumber() const { return orderNumber_; }
    QString currentHeldOrderId() const { return currentHeldOrderId_; }
    QDateTime billDate() const { return billDate_; }

    // The mode and the table of the route; a table order needs both.
    void setPlace(BillingMode mode, const QVariant &table, std::optional<QString> floor);
    // Back to a counter sale: no table, no floor.
    void toStandardMode() { setPlace(BillingMode::standard, QVariant(), std::nullopt); }
    // The order moved to another table of the board.
    void setSelectedTable(const QVariant &table)
    {
        assignProperty(this, selectedTable_, table, &OrderContext::selectedTableChanged);
    }
    void setEditModes(bool isEdit, bool isRefund, bool isRefundEdit);
    void setRefund(bool on) { assignProperty(this, isRefund_, on, &OrderContext::isRefundChanged); }
    // The stored bill on screen; empty texts for none.
    void setBill(const QString &billId, const QString &refundOfBillId, const QString &invoiceNumber);
    void setBillDate(const QDateTime &date) { assignProperty(this, billDate_, date, &OrderContext::billDateChanged); }
    void setInvoiceNumber(const QString &number)
    {
        assignProperty(this, invoiceNumber_, number, &OrderContext::invoiceNumberChanged);
    }
    void setOrderNumber(const QString &number)
    {
        assignProperty(this, orderNumber_, number, &OrderContext::orderNumberChanged);
    }
    void setCurrentHeldOrderId(const QString &id)
    {
        assignProperty(this, currentHeldOrderId_, id, &OrderContext::currentHeldOrderIdChanged);
    }

signals:
    void billingModeChanged();
    void isRestaurantModeChanged();
    void isTableOrderChanged();
    void selectedTableChanged();
    void floorNameChanged();
    void isEditChanged();
    void isRefundChanged();
    void isRefundEditChanged();
    void billIdChanged();
    void refundOfBillIdChanged();
    void invoiceNumberChanged();
    void orderNumberChanged();
    void currentHeldOrderIdChanged();
    void billDateChanged();

private:
    BillingMode billingMode_ = BillingMode::standard;
    bool isTableOrder_ = false;
    QVariant selectedTable_;
    std::optional<QString> floorName_;
    bool isEdit_ = false, isRefund_ = false, isRefundEdit_ = false;
    QString billId_, refundOfBillId_, invoiceNumber_;
    QString orderNumber_, currentHeldOrderId_;
    QDateTime billDate_;
};

} // namespace orvek
