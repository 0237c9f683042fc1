#pragma once

#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace orvek {

// The order number of the open order, kept on the device per order context so
// that reopening the screen, restarting or returning to a table shows the same
// number until the order is finished: standard billing has one stored number,
// each restaurant table its own.
class OrderNumbers : public QObject
{
    Q_OBJECT

public:
    struct Context
    {
        std::function<bool()> isRestaurant;
        std::function<QString()> modeName;
        std::function<QString()> tableId; // "" without a selected table
    };

    OrderNumbers(HeldOrdersServices *services, Context context, QObject *parent = nullptr);

    QString orderNumber() const { return orderNumber_; }
    void setOrderNumber(QString number);

    // "<mode>|<table id>"; without arguments, those of the current context.
    QString contextKey(std::optional<QString> mode = std::nullopt, std::optional<QString> tableId = std::nullopt) const;

    // Makes orderNumber the context's number: the stored one, else a new one.
    QCoro::Task<> getOrderNumber(bool forceFetch = false);
    QCoro::Task<> persistOrderNumberForContext(QString number);
    QCoro::Task<> clearOrderNumberForContext();

signals:
    void orderNumberChanged();

private:
    QCoro::Task<> fetchInto(QPointer<OrderNumbers> self, QString tableKey);

    HeldOrdersServices *services_;
    Context context_;
    QString orderNumber_;
};

} // namespace orvek
