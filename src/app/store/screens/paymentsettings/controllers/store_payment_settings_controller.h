#pragma once

#include "core/loading_controller.h"
#include "store/screens/paymentsettings/models/payment_method_choice_list_model.h"
#include "store/screens/paymentsettings/models/store_payment_method_list_model.h"
#include "store/screens/paymentsettings/services/store_payment_method_services.h"

#include <QHash>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The flags one tap asks to change; the others are left as they are.
struct PaymentFlagChange
{
    std::optional<bool> enabledForSale;
    std::optional<bool> enabledForRefund;
    std::optional<bool> allowSplit;
    std::optional<bool> allowDeclare;

    // The same flags' values in that method.
    PaymentFlagChange valuesIn(const StorePaymentMethodModel &method) const;
    void applyTo(StorePaymentMethodModel &method) const;
    // Only the flags `later` does not change as well.
    PaymentFlagChange without(const PaymentFlagChange &later) const;
};

// The store's payment methods: which catalogue methods it offers, in what order,
// and for what. Removals, flag changes and reorders show at once and are undone
// (a reorder reloaded) when the backend refuses them; an added method shows once
// the backend has stored it.
class StorePaymentSettingsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by PaymentSettingsBinding")
    Q_PROPERTY(orvek::StorePaymentMethodListModel *storePaymentMethods READ storePaymentMethods CONSTANT)
    Q_PROPERTY(orvek::PaymentMethodChoiceListModel *availableMethods READ availableMethods CONSTANT)
    // Moves with every change of the store's list, for bindings that read a method's flags.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    explicit StorePaymentSettingsController(StorePaymentMethodServices service, QObject *parent = nullptr);

    void onInit() override;

    StorePaymentMethodListModel *storePaymentMethods() { return &storeMethods_; }
    PaymentMethodChoiceListModel *availableMethods() { return &available_; }
    const QList<PaymentMethodMasterModel> &masterPaymentMethods() const { return master_; }
    int revision() const { return revision_; }

    QCoro::Task<> fetchPaymentMethods();
    QCoro::Task<> fetchPaymentMethodMaster();
    QCoro::Task<> fetchStorePaymentMethods();
    // "Unknown" for an empty id, one the catalogue lacks, or a catalogue row without a label.
    Q_INVOKABLE QString getPaymentMethodLabel(const QString &methodId) const;

    QCoro::Task<> addPaymentMethod(QString methodId);
    QCoro::Task<> removePaymentMethod(QString methodId);
    // Shows the change at once. Taps on one method are written one at a time, in
    // the order they were made, each with the row as it then stands: the last tap
    // is what the backend keeps.
    void togglePaymentMethodSetting(const QString &methodId, const PaymentFlagChange &change);
    // `newIndex` counts positions before the moved method is taken out, as a
    // drag list reports them.
    QCoro::Task<> reorderPaymentMethods(int oldIndex, int newIndex);

    // What the screen calls.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void add(const QString &methodId);
    // Asks first; removes after "Remove".
    Q_INVOKABLE void confirmRemove(const QString &methodId);
    // `flag` is a column name: "enabled_for_sale", "enabled_for_refund", "allow_split" or "allow_declare".
    Q_INVOKABLE void setFlag(const QString &methodId, const QString &flag, bool value);
    Q_INVOKABLE void move(int oldIndex, int newIndex);
    // The four flags of a method by column name (null when unset); empty when the
    // method is not in the list.
    Q_INVOKABLE QVariantMap flagsOf(const QString &methodId) const;

    // How many flag writes are waiting or running for the method.
    int pendingFlagWrites(const QString &methodId) const { return static_cast<int>(flagWrites_.value(methodId).size()); }

signals:
    void revisionChanged();

private:
    struct FlagWrite
    {
        PaymentFlagChange change;
        PaymentFlagChange before;
    };

    QCoro::Task<> writeFlagsInOrder(QString methodId);
    QCoro::Task<> askAndRemove(QString methodId);
    void refreshCheckoutMethods();
    int rowOf(const QString &methodId) const;
    void showMethods(QList<StorePaymentMethodModel> methods);
    void showMethodAt(int row, const StorePaymentMethodModel &method);
    void updateAvailable();
    void bumpRevision();

    StorePaymentMethodServices service_;
    QList<PaymentMethodMasterModel> master_;
    StorePaymentMethodListModel storeMethods_;
    PaymentMethodChoiceListModel available_;
    // Per method, the taps not yet answered, oldest first; the first is being written.
    QHash<QString, QList<FlagWrite>> flagWrites_;
    int revision_ = 0;
};

} // namespace orvek
