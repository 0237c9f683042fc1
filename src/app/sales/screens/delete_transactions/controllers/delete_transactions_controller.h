#pragma once

#include "core/loading_controller.h"
#include "sales/screens/delete_transactions/models/delete_mode.h"
#include "sales/screens/delete_transactions/services/delete_transaction_services.h"

#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace orvek {

// The purge screen: the way of choosing what goes, its months or dates, the
// confirmation and the purge itself.
class DeleteTransactionsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by DeleteTransactionsBinding")
    // DeleteMode as its position: 0 keepMonths, 1 toDate, 2 fromDate, 3 range, 4 all.
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY choiceChanged)
    Q_PROPERTY(int months READ months NOTIFY choiceChanged)
    // "yyyy-MM-dd", empty while unset.
    Q_PROPERTY(QString fromDate READ fromDate NOTIFY choiceChanged)
    Q_PROPERTY(QString toDate READ toDate NOTIFY choiceChanged)
    Q_PROPERTY(QString fromDateText READ fromDateText NOTIFY choiceChanged)
    Q_PROPERTY(QString toDateText READ toDateText NOTIFY choiceChanged)
    Q_PROPERTY(bool canContinue READ canContinue NOTIFY choiceChanged)
    // Why the last "continue" deleted nothing; "" until then, and again once the choice changes.
    Q_PROPERTY(QString outcome READ outcome NOTIFY outcomeChanged)
public:
    explicit DeleteTransactionsController(BackendClient &client, QObject *parent = nullptr);

    const PurgeChoice &choice() const { return choice_; }
    int mode() const { return static_cast<int>(choice_.mode); }
    void setMode(int mode);
    int months() const { return choice_.months; }
    QString fromDate() const;
    QString toDate() const;
    QString fromDateText() const { return purgeDateText(choice_.fromDate); }
    QString toDateText() const { return purgeDateText(choice_.toDate); }
    bool canContinue() const { return choice_.validate(); }
    QString outcome() const { return outcome_; }

    nlohmann::ordered_json buildPayload() const { return choice_.buildPayload(); }
    // The chosen way's purge (with `dryRun`, only its count): what went, nothing
    // for a purge that deleted nothing. Raises what the service raised.
    QCoro::Task<std::optional<PurgeAnswer>> purgeTransactions(bool dryRun = false);
    // "continue": what would go is counted first; nothing to go is said on the
    // screen with its reason, else the confirmation names the bills, their dates
    // and what stays, and the purge's message how many went. True when the screen closed.
    QCoro::Task<bool> confirmAndPurge();

    Q_INVOKABLE void changeMonths(int by);
    // A picked day ("yyyy-MM-dd"); an empty text unsets it.
    Q_INVOKABLE void setFromDate(const QString &day);
    Q_INVOKABLE void setToDate(const QString &day);
    // The picker's days: 1 January 2000 to 1 January of five years on, opening on the day.
    Q_INVOKABLE QVariantMap pickerBounds(const QString &current) const;
    Q_INVOKABLE void purge() { confirmAndPurge(); }
    Q_INVOKABLE void leave();

signals:
    void choiceChanged();
    void outcomeChanged();

private:
    void setOutcome(const QString &outcome);
    // Says why nothing can go now, from a fresh count.
    QCoro::Task<> explainNothingPurged();

    DeleteTransactionServices services_;
    PurgeChoice choice_;
    QString outcome_;
};

} // namespace orvek
