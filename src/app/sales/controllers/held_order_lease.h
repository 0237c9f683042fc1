#pragma once

#include "sales/services/held_orders_services.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

namespace orvek {

// This terminal's claim on the held order on its screen. The backend lets a
// claim lapse after its lease, so that the order of a terminal that crashed or
// went away opens elsewhere; while the order is shown, the claim is renewed
// well within the lease. A renewal that finds the order taken by another
// terminal (a table taken over on its board), or gone, says so: the order is
// no longer this screen's.
class HeldOrderLease : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultLeaseSeconds = 30;

    explicit HeldOrderLease(HeldOrdersServices services, QObject *parent = nullptr);

    // The held order now on the screen ("" for none); renewals follow it.
    void follow(const QString &heldOrderId);
    const QString &followed() const { return id_; }
    // The lease the backend gave a claim: renewals come three times within it.
    // Until an answer has said it, an order followed is renewed at once: the
    // backend's lease may be shorter than the default.
    void noteLease(int seconds);
    int renewalIntervalMs() const { return timer_.interval(); }
    bool renewing() const { return timer_.isActive(); }
    // A renewal has gone out and its answer has not come back yet.
    bool renewalInFlight() const { return inFlight_ > 0; }
    // Until no renewal is on its way.
    QCoro::Task<> waitForRenewals();

    // One renewal now (the timer's): false, with lost() sent, when the order
    // followed is another terminal's now or gone; true otherwise (also when the
    // backend could not be reached: the next renewal tries again).
    QCoro::Task<bool> renewNow();

signals:
    void lost(QString holderName);
    void renewalAnswered();

private:
    void setRenewalInterval(int leaseSeconds);
    HeldOrdersServices services_;
    QTimer timer_;
    QString id_;
    bool leaseLearned_ = false;
    int inFlight_ = 0;
    quint64 followed_ = 0; // counts the orders followed, so a late answer about an earlier one is dropped
};

} // namespace orvek
