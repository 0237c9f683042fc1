#pragma once

#include "money/money.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

class PaymentLedger;

// The payee of the payment screen's UPI QR sheet (the store's merchant name and
// UPI id) and the amount of the order's UPI line the code asks for.
class UpiPayee : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the order's payment")
    Q_PROPERTY(QString upiPayeeName READ upiPayeeName NOTIFY upiPayeeNameChanged)
    Q_PROPERTY(QString upiPayeeAddress READ upiPayeeAddress NOTIFY upiPayeeAddressChanged)
    // In whole cents, for StoreFormat.moneyOfCents.
    Q_PROPERTY(qint64 upiAmountCents READ upiAmountCents NOTIFY upiAmountChanged)
    Q_PROPERTY(QString upiQrUrl READ upiQrUrl NOTIFY upiQrUrlChanged)
public:
    using QObject::QObject;

    QString upiPayeeName() const { return name_; }
    QString upiPayeeAddress() const { return address_; }
    Money upiAmount() const { return amount_; }
    qint64 upiAmountCents() const { return amount_.cents(); }
    QString upiQrUrl() const;

    // Reads the payee from the secure store.
    QCoro::Task<> initUpiDetails();
    // The sheet opens: the payee read again, then the amount of the ledger's
    // first UPI line (none keeps the amount shown). The ledger outlives the payee.
    QCoro::Task<> prepare(const PaymentLedger *ledger);

signals:
    void upiPayeeNameChanged();
    void upiPayeeAddressChanged();
    void upiAmountChanged();
    void upiQrUrlChanged();

private:
    // Sets the fields; each changed one and the QR link announce themselves.
    void show(const QString &name, const QString &address, Money amount);

    QString name_, address_;
    Money amount_;
};

} // namespace orvek
