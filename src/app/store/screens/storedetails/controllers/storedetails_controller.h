#pragma once

#include "core/loading_controller.h"
#include "store/models/place_names.h"
#include "store/services/store_onboarding_service.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

// The last step of a new store: its name, the owner's PIN, address, country, state
// and type; Finish creates the store.
class StoredetailsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by StoredetailsBinding")
    Q_PROPERTY(QString storeName READ storeName WRITE setStoreName NOTIFY formChanged)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY formChanged)
    Q_PROPERTY(QString pin READ pin WRITE setPin NOTIFY formChanged)
    Q_PROPERTY(QString confirmPin READ confirmPin WRITE setConfirmPin NOTIFY formChanged)
    Q_PROPERTY(QString selectedCountry READ selectedCountry NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCountryCode READ selectedCountryCode NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCountryFlag READ selectedCountryFlag NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedState READ selectedState NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedStoreType READ selectedStoreType NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList countries READ countriesForView NOTIFY countriesChanged)
    // Each {name, search_name}: as shown, and in English for the search.
    Q_PROPERTY(QVariantList states READ statesForView NOTIFY statesChanged)
    Q_PROPERTY(QStringList storeTypes READ storeTypes CONSTANT)
    Q_PROPERTY(QVariantMap errors READ errors NOTIFY errorsChanged)
public:
    explicit StoredetailsController(StoreOnboardingService service, QObject *parent = nullptr);

    void onInit() override;

    // A field's message is Finish's verdict on what it held then: a change to the
    // field takes it away, and the next Finish checks again.
    QString storeName() const { return storeName_; }
    void setStoreName(const QString &value) { setField(storeName_, value, "storeName"); }
    QString address() const { return address_; }
    void setAddress(const QString &value) { setField(address_, value, "address"); }
    QString pin() const { return pin_; }
    void setPin(const QString &value) { setField(pin_, value, "pin"); }
    QString confirmPin() const { return confirmPin_; }
    void setConfirmPin(const QString &value) { setField(confirmPin_, value, "confirmPin"); }

    // The country and state as the screens name them; the English names are what is sent.
    QString selectedCountry() const;
    QString selectedCountryCode() const { return selectedCountryCode_; }
    QString selectedCountryFlag() const;
    QString selectedState() const { return stateNames_.shown(selectedCountryCode_, selectedState_); }
    QString selectedStoreType() const { return selectedStoreType_; }
    const QList<CountyStateModel> &countries() const { return countries_; }
    QVariantList countriesForView() const;
    QStringList states() const;
    QVariantList statesForView() const;
    static QStringList storeTypes();
    QVariantMap errors() const { return errors_; }
    QString mobileNumber() const { return mobileNumber_; }
    QString accessToken() const { return accessToken_; }
    QString userId() const { return userId_; }

    void fetchCountryStates();
    Q_INVOKABLE void setCountry(const QString &name, const QString &isoCode);
    void fetchStates(const QString &countryName);
    Q_INVOKABLE void selectState(const QString &state);
    Q_INVOKABLE void selectStoreType(const QString &storeType);
    // Runs every field's check; the messages go to `errors` under the field names.
    Q_INVOKABLE bool validate();
    Q_INVOKABLE void finishSetup();
    QCoro::Task<> submit();
    Q_INVOKABLE void back();

signals:
    void formChanged();
    void selectionChanged();
    void countriesChanged();
    void statesChanged();
    void errorsChanged();

private:
    void readRouteArguments();
    void setField(QString &field, const QString &value, const char *errorKey);
    void clearError(const char *key);

    StoreOnboardingService service_;
    QString storeName_, address_, pin_, confirmPin_;
    QString selectedCountry_, selectedCountryCode_, selectedState_, selectedStoreType_;
    QString mobileNumber_, accessToken_, userId_;
    QList<CountyStateModel> countries_;
    QStringList states_; // English, in the order shown
    StateNames stateNames_;
    QVariantMap errors_;
};

} // namespace orvek
