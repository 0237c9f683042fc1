#pragma once

#include "core/loading_controller.h"
#include "store/phone/phone_entry.h"
#include "customers/models/customer_model.h"
#include "store/models/county_model.h"
#include "customers/models/loyalty_memberships_model.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The customer form's state and its writes: the editor at "/create-customer"
// (every field, the customer's membership, save) and the sales screen's short
// inline form (name, phone with its dial code, e-mail, tax id, first address line).
class CreateCustomerController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the customer editor or the customer picker")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString gstin READ gstin WRITE setGstin NOTIFY formChanged)
    Q_PROPERTY(QString addressLine1 READ addressLine1 WRITE setAddressLine1 NOTIFY formChanged)
    Q_PROPERTY(QString addressLine2 READ addressLine2 WRITE setAddressLine2 NOTIFY formChanged)
    Q_PROPERTY(QString postalCode READ postalCode WRITE setPostalCode NOTIFY formChanged)
    Q_PROPERTY(QString city READ city WRITE setCity NOTIFY formChanged)
    Q_PROPERTY(QString region READ region WRITE setRegion NOTIFY formChanged)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY formChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY formChanged)
    // The full number, dial code in front, as loaded or as last built by a save.
    Q_PROPERTY(QString phone READ phone NOTIFY formChanged)
    // The national number as typed, with the dial code and flag of the country picker.
    Q_PROPERTY(orvek::PhoneEntry *phoneController READ phoneController CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(QVariant customer READ customerVariant NOTIFY customerChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY customerChanged)
    Q_PROPERTY(bool hasMembership READ hasMembership NOTIFY membershipChanged)
    Q_PROPERTY(QVariantMap membership READ membershipView NOTIFY membershipChanged)
    // False once a read says the store has no active earning rule: the points tab says so.
    Q_PROPERTY(bool storeEarnsPoints READ storeEarnsPoints NOTIFY membershipChanged)
public:
    explicit CreateCustomerController(BackendClient &client, QObject *parent = nullptr);
    // The editor's: on init the countries load, then the form fills from the
    // route's argument (a customer to edit, anything else for a new one).
    CreateCustomerController(BackendClient &client, QVariant routeArgument, QObject *parent = nullptr);

    void onInit() override;
    void onClose() override;

    QString name() const { return name_; }
    void setName(const QString &name);
    QString email() const { return email_; }
    void setEmail(const QString &email);
    QString gstin() const { return gstin_; }
    void setGstin(const QString &gstin);
    QString addressLine1() const { return addressLine1_; }
    void setAddressLine1(const QString &line);
    QString addressLine2() const { return addressLine2_; }
    void setAddressLine2(const QString &line);
    QString postalCode() const { return postalCode_; }
    void setPostalCode(const QString &code);
    QString city() const { return city_; }
    void setCity(const QString &city);
    QString region() const { return region_; }
    void setRegion(const QString &region);
    QString country() const { return country_; }
    void setCountry(const QString &country);
    QString notes() const { return notes_; }
    void setNotes(const QString &notes);
    QString phone() const { return phone_; }
    const QStringList &tags() const { return tags_; }
    PhoneEntry *phoneController() const { return phoneEntry_; }
    QString nameError() const { return nameError_; }
    QString emailError() const { return emailError_; }
    // The customer loaded for editing, or the one a create has just written.
    const std::optional<CustomerModel> &customer() const { return customer_; }
    QVariant customerVariant() const;
    bool isEditing() const { return customer_.has_value(); }
    const std::optional<LoyaltyMembershipsModel> &loyaltyMembership() const { return membership_; }
    bool hasMembership() const { return membership_.has_value(); }
    bool storeEarnsPoints() const { return storeEarnsPoints_; }
    // The loyalty tab's texts: "points", "memberCode", "lifetimePoints", "joinDate", "lastActivity".
    QVariantMap membershipView() const;
    const QList<CountyModel> &countries() const { return countries_; }
    void setCountries(QList<CountyModel> countries) { countries_ = std::move(countries); }

    // Empties every field and sets the dial code back to "+91"; a save running is
    // not stopped, and the countries stay.
    Q_INVOKABLE void clearData();
    // Checks each field and shows its message; true when all pass.
    Q_INVOKABLE bool validateForm();
    // Loads the countries (none when the asset fails), then fills the form again.
    QCoro::Task<> getCountries();
    // Fills the form from the route's argument: a customer to edit, else a new one.
    Q_INVOKABLE void fetchFromArguments();
    void fillFrom(const QVariant &argument);
    // Splits a stored number into dial code, flag and national number; a number
    // that does not parse goes whole into the phone input.
    void mobileNumberParsed(const QString &text);
    // The customer's first membership, whatever its status; none when the read fails.
    QCoro::Task<> fetchLoyaltyData(QString customerId);
    // The editor's save: validates, creates or updates, and closes with true.
    Q_INVOKABLE void submit();
    QCoro::Task<bool> save();
    // The inline create: writes the form as a new customer and holds it in customer().
    // False, with a toast saying why, when nothing was written; false at once while
    // an existing customer is loaded.
    QCoro::Task<bool> canCreate();
    // The record the form describes.
    CustomerModel buildRecord() const;
    // The columns an update must empty: those the form loaded filled and the user
    // emptied (never the phone when the form could not show it).
    QStringList clearedColumns(const CustomerModel &record) const;

    Q_INVOKABLE void openBillsHistory();
    Q_INVOKABLE void openLoyaltyHistory();
    // Leaves the editor: true makes the list reload.
    Q_INVOKABLE void close(bool result);

    // The translation key of a field's complaint, or empty when it passes.
    static QString nameMessageKey(const QString &name);
    static QString phoneMessageKey(const QString &dialCode, const QString &number);
    static QString emailMessageKey(const QString &email);
    static bool isValidEmail(const QString &email);

signals:
    void formChanged();
    void errorsChanged();
    void customerChanged();
    void membershipChanged();

private:
    BackendClient &client() const;
    void setErrors(const QString &nameError, const QString &emailError);
    void setText(QString &field, const QString &value);
    void setMembership(std::optional<LoyaltyMembershipsModel> membership);
    QCoro::Task<> loadCountriesThenFill();

    std::optional<QVariant> routeArgument_;
    QString name_, email_, gstin_, addressLine1_, addressLine2_, postalCode_, city_, region_, country_, notes_;
    QString phone_;
    QStringList tags_;
    PhoneEntry *phoneEntry_;
    // The stored phone went into the phone input (split, or whole when unparseable).
    bool phoneShown_ = false;
    QString nameError_, emailError_;
    std::optional<CustomerModel> customer_;
    std::optional<LoyaltyMembershipsModel> membership_;
    bool storeEarnsPoints_ = true; // until a read says otherwise
    QList<CountyModel> countries_;
    BackendClient *client_;
};

// The editor's own form at "/create-customer". The sales screen's customer picker
// registers a CreateCustomerController for its inline form and keeps it while the
// sales screen stands; a registration of that type would find the picker's form and
// open the editor on it, empty, instead of on the customer tapped.
class CustomerEditorController : public orvek::CreateCustomerController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the customer editor's route")
public:
    using CreateCustomerController::CreateCustomerController;
};

} // namespace orvek
