#include "sales/controllers/held_order_lease.h"

#include "platform/async/next_emission.h"

#include <QPointer>
#include <algorithm>

namespace orvek {

HeldOrderLease::HeldOrderLease(HeldOrdersServices services, QObject *parent)
    : QObject(parent), services_(std::move(services))
{
    setRenewalInterval(defaultLeaseSeconds);
    connect(&timer_, &QTimer::timeout, this, [this] { renewNow(); });
}

void HeldOrderLease::follow(const QString &heldOrderId)
{
    if (heldOrderId == id_)
        return;
    id_ = heldOrderId;
    ++followed_;
    if (id_.isEmpty()) {
        timer_.stop();
        return;
    }
    timer_.start();
    if (!leaseLearned_)
        renewNow(); // runs on; its answer says the lease
}

void HeldOrderLease::noteLease(int seconds)
{
    if (seconds <= 0)
        return;
    leaseLearned_ = true;
    setRenewalInterval(seconds);
}

void HeldOrderLease::setRenewalInterval(int leaseSeconds)
{
    // A third of the lease: two renewals may go astray before the claim lapses.
    timer_.setInterval(std::max(1, leaseSeconds) * 1000 / 3);
}

QCoro::Task<> HeldOrderLease::waitForRenewals()
{
    QPointer<HeldOrderLease> self(this);
    while (self && inFlight_ > 0)
        co_await nextEmission(this, &HeldOrderLease::renewalAnswered);
}

QCoro::Task<bool> HeldOrderLease::renewNow()
{
    if (id_.isEmpty())
        co_return true;
    QPointer<HeldOrderLease> self(this);
    const QString id = id_;
    const quint64 asked = followed_;
    HeldOrdersServices services = services_; // the answer may come after this object is gone
    auto claim = services.claimHeldOrder(id);
    ++inFlight_;
    const HeldOrderClaim answer = co_await claim;
    if (!self)
        co_return true; // the screen is gone, and with it maybe the client: the lease lets go
    --inFlight_;
    emit renewalAnswered();
    if (asked != followed_) {
        // The screen moved on meanwhile. A renewal that reached the backend after the
        // order was given back took it again: it goes back at once.
        if (answer.ours() && id_ != id) {
            auto letGo = services.giveBackHeldOrder(id);
            co_await letGo;
        }
        co_return true;
    }
    switch (answer.kind) {
    case HeldOrderClaim::claimed:
        noteLease(answer.leaseSeconds);
        co_return true;
    case HeldOrderClaim::taken:
    case HeldOrderClaim::closed:
    case HeldOrderClaim::gone:
        follow({});
        emit lost(answer.holderName);
        co_return false;
    case HeldOrderClaim::failed:
        break;
    }
    co_return true;
}

} // namespace orvek
