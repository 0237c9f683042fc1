#pragma once

#include "core/controller.h"
#include "store/services/storesettings_service.h"
#include "einvoicing/screens/zatca_integration/models/csr_form_values.h"
#include "einvoicing/screens/zatca_integration/services/zatca_integration_service.h"

#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The store's e-invoicing registration: the store's details, the form built
// from the backend's CSR schema with its value store, the submission, and the
// profile the registration left. One instance serves the integration screen
// and the onboarding page it opens.
class ZatcaIntegrationController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ZatcaIntegrationBinding")
    Q_PROPERTY(bool isStoreLoading READ isStoreLoading NOTIFY isStoreLoadingChanged)
    Q_PROPERTY(bool isStoreLoaded READ isStoreLoaded NOTIFY isStoreLoadedChanged)
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeDetailsChanged)
    Q_PROPERTY(QString storePhone READ storePhone NOTIFY storeDetailsChanged)
    Q_PROPERTY(QString storeAddress READ storeAddress NOTIFY storeDetailsChanged)
    Q_PROPERTY(QString storeTaxNumber READ storeTaxNumber NOTIFY storeDetailsChanged)
    Q_PROPERTY(QString storeEmail READ storeEmail NOTIFY storeDetailsChanged)
    Q_PROPERTY(QString storeLogoUrl READ storeLogoUrl NOTIFY storeDetailsChanged)
    Q_PROPERTY(bool isCsrFieldsLoading READ isCsrFieldsLoading NOTIFY isCsrFieldsLoadingChanged)
    Q_PROPERTY(int csrFieldCount READ csrFieldCount NOTIFY csrSchemaChanged)
    Q_PROPERTY(QVariantList formRows READ formRows NOTIFY csrSchemaChanged)
    Q_PROPERTY(QVariantMap messages READ messages NOTIFY messagesChanged)
    // The labels of the inputs whose check failed, in form order: said beside Submit.
    Q_PROPERTY(QStringList failingLabels READ failingLabels NOTIFY messagesChanged)
    // The form row of the first input whose check failed, or -1.
    Q_PROPERTY(int firstFailingRow READ firstFailingRow NOTIFY messagesChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool isOnboarded READ isOnboarded NOTIFY isOnboardedChanged)
    Q_PROPERTY(bool showPrivateKey READ showPrivateKey NOTIFY showPrivateKeyChanged)
    Q_PROPERTY(QVariantMap profile READ profile NOTIFY storeConfigChanged)
    Q_PROPERTY(bool hasPrivateKey READ hasPrivateKey NOTIFY storeConfigChanged)
    Q_PROPERTY(QString shownPrivateKey READ shownPrivateKey NOTIFY shownPrivateKeyChanged)
public:
    static constexpr auto onboardingView = "einvoicing/screens/zatca_integration/views/ZatcaOnboardingView.qml";

    ZatcaIntegrationController(StoresettingsService stores, ZatcaIntegrationService service, QObject *parent = nullptr);

    // Starts the store's details, the schema and the stored configuration side
    // by side (a store registered earlier sees its profile, not the button).
    void onInit() override;
    void onClose() override;

    QCoro::Task<> fetchStore();
    QCoro::Task<> getZatcaCsrFields();
    QCoro::Task<> fetchStoreConfig();
    QCoro::Task<> zatcaOnboard();

    bool isStoreLoading() const { return isStoreLoading_; }
    bool isStoreLoaded() const { return isStoreLoaded_; }
    QString storeName() const { return storeName_; }
    QString storePhone() const { return storePhone_; }
    QString storeAddress() const { return storeAddress_; }
    QString storeTaxNumber() const { return storeTaxNumber_; }
    QString storeEmail() const { return storeEmail_; }
    QString storeLogoUrl() const { return storeLogoUrl_; }
    bool isCsrFieldsLoading() const { return isCsrFieldsLoading_; }
    const std::optional<zatca::ZatcaCsrFieldsModel> &csrSchema() const { return csrSchema_; }
    const QList<zatca::ZatcaCsrFieldsModelField> &csrFields() const { return csrFields_; }
    int csrFieldCount() const { return int(csrFields_.size()); }
    // The form's rows in order: {"heading"} for a group's label, {"input": index}
    // for each input, {"gap": true} after a group. A list creates only the rows it shows.
    QVariantList formRows() const;
    // The messages of the last check, by value key (an input's id, or a box's key).
    QVariantMap messages() const { return messages_; }
    QStringList failingLabels() const;
    int firstFailingRow() const;
    bool isSubmitting() const { return isSubmitting_; }
    bool isOnboarded() const { return isOnboarded_; }
    bool showPrivateKey() const { return showPrivateKey_; }
    const zatca::ZatcaStoreConfigModel &storeConfig() const { return storeConfig_; }
    // The summary's values, "-" for a missing one.
    QVariantMap profile() const;
    bool hasPrivateKey() const { return !storeConfig_.privateKey().isEmpty(); }
    // The whole key while it is asked for, else "".
    QString shownPrivateKey() const { return showPrivateKey_ ? storeConfig_.privateKey() : QString(); }

    QList<zatca::FormFieldItem> flatCsrFields() const;
    zatca::CsrFormValues &values() { return values_; }
    Json collectCsrValues() const;

    // The form, by input index (flatCsrFields order).
    Q_INVOKABLE QVariantMap input(int index) const;
    Q_INVOKABLE bool hasValue(const QString &key) const { return values_.has(key); }
    Q_INVOKABLE QString valueText(const QString &key) const { return values_.text(key).value_or(QString()); }
    // Typing into an input that has an entry; an input without one is not collected.
    Q_INVOKABLE void setValueText(const QString &key, const QString &text);
    Q_INVOKABLE void ensureValue(const QString &key) { values_.ensure(key); }
    Q_INVOKABLE void selectOption(const QString &id, const QVariant &value, const QVariant &label);
    // The check of an input ("" when it passes); box -1 for an input without boxes.
    Q_INVOKABLE QString checkInput(int index, int box, const QString &text) const;
    // Runs the checks of every input on the texts in the value store (the form's
    // controls write there as they are typed); true when all pass.
    Q_INVOKABLE bool checkAll();
    // [{"label", "value"}] for the confirmation dialog.
    Q_INVOKABLE QVariantList confirmationEntries() const;

    Q_INVOKABLE void openOnboarding();
    Q_INVOKABLE void cancelOnboarding();
    // Returns at once; a second call while a submission runs does nothing.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void toggleShowPrivateKey();
    Q_INVOKABLE void copyPrivateKeyToClipboard() const;

signals:
    void isStoreLoadingChanged();
    void isStoreLoadedChanged();
    void storeDetailsChanged();
    void isCsrFieldsLoadingChanged();
    void csrSchemaChanged();
    void isSubmittingChanged();
    void isOnboardedChanged();
    void showPrivateKeyChanged();
    void storeConfigChanged();
    void shownPrivateKeyChanged();
    void messagesChanged();

private:
    void setStoreLoading(bool on);
    void setCsrFieldsLoading(bool on);
    void setSubmitting(bool on);
    void setOnboarded(bool on);
    void closeOnboardingPage();

    StoresettingsService stores_;
    ZatcaIntegrationService service_;
    zatca::CsrFormValues values_;
    std::optional<zatca::ZatcaCsrFieldsModel> csrSchema_;
    QList<zatca::ZatcaCsrFieldsModelField> csrFields_;
    QList<zatca::FormFieldItem> flatItems_;
    zatca::ZatcaStoreConfigModel storeConfig_;
    QVariantMap messages_;
    bool isStoreLoading_ = false;
    bool isStoreLoaded_ = false;
    bool isCsrFieldsLoading_ = false;
    bool isSubmitting_ = false;
    bool isOnboarded_ = false;
    bool showPrivateKey_ = false;
    QString storeName_, storePhone_, storeAddress_, storeTaxNumber_, storeEmail_, storeLogoUrl_;
};

} // namespace orvek
