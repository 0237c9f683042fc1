/*
 * Holds the payee and amount behind the UPI QR link. Both the store read and the ledger's amount
 * go through show, which sets the fields and announces what moved; the link is not stored but
 * built from them on each call.
 */
#include "sales/screens/billing/controllers/upi_payee.h"

#include "core/storages/secure_storage.h"
#include "sales/screens/billing/models/payment_ledger.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace orvek {

QString UpiPayee::upiQrUrl() const
{
    return upiPaymentUrl(name_, address_, amount_);
}

void UpiPayee::show(const QString &name, const QString &address, Money amount)
{
    const QString url = upiQrUrl();
    // Compared before assigning, and all three fields are set before the first signal, so a
    // listener never reads a half-changed payee.
    const bool nameMoved = name != name_, addressMoved = address != address_, amountMoved = amount != amount_;
    name_ = name;
    address_ = address;
    amount_ = amount;
    if (nameMoved)
        emit upiPayeeNameChanged();
    if (addressMoved)
        emit upiPayeeAddressChanged();
    if (amountMoved)
        emit upiAmountChanged();
    if (upiQrUrl() != url)
        emit upiQrUrlChanged();
}

QCoro::Task<> UpiPayee::initUpiDetails()
{
    QPointer<UpiPayee> self(this);
    try {
        auto nameRead = SecureStorage::getMerchantName();
        const std::optional<QString> name = co_await nameRead;
        auto idRead = SecureStorage::getUpiId();
        const std::optional<QString> upiId = co_await idRead;
        // Applied only after both reads succeeded, so a failure in either keeps the old name and
        // address together.
        if (self)
            show(name.value_or(QString()), upiId.value_or(QString()), amount_);
    } catch (const std::exception &error) {
        qWarning().noquote() << "Error loading UPI details: " << error.what();
    }
}

QCoro::Task<> UpiPayee::prepare(const PaymentLedger *ledger)
{
    QPointer<UpiPayee> self(this);
    auto load = initUpiDetails();
    co_await load;
    if (!self)
        co_return;
    // Also reached when the payee could not be read, as initUpiDetails catches the failure.
    const auto upi = std::find_if(ledger->lines().begin(), ledger->lines().end(),
                                  [](const PaymentLineModel &line) { return line.isUpi(); });
    if (upi != ledger->lines().end())
        show(name_, address_, upi->amount);
}

} // namespace orvek
