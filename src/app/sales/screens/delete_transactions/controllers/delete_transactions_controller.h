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

    nlohmann::ordered_json buildPayload() const { return choice_.buildPayload(); }
    // Raises what the service raised.
    QCoro::Task<bool> purgeTransactions();
    // "continue": the confirmation, the purge and its message. True when the screen closed.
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

private:
    DeleteTransactionServices services_;
    PurgeChoice choice_;
};

} // namespace orvek
