#pragma once

#include "core/controller.h"
#include "helpers/phone/phone_entry.h"
#include "modules/customers/models/customer_model.h"

#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The customer form's state and its create: here the sales screen's short inline
// form (name, phone with its dial code, e-mail, tax id, first address line).
class CreateCustomerController : public Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the customer picker")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY formChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY formChanged)
    Q_PROPERTY(QString gstin READ gstin WRITE setGstin NOTIFY formChanged)
    Q_PROPERTY(QString addressLine1 READ addressLine1 WRITE setAddressLine1 NOTIFY formChanged)
    // The national number as typed, with the dial code and flag of the country picker.
    Q_PROPERTY(PhoneEntry *phoneController READ phoneController CONSTANT)
    Q_PROPERTY(QString nameError READ nameError NOTIFY errorsChanged)
    Q_PROPERTY(QString emailError READ emailError NOTIFY errorsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QVariant customer READ customerVariant NOTIFY customerChanged)
public:
    explicit CreateCustomerController(QObject *parent = nullptr);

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
    PhoneEntry *phoneController() const { return phone_; }
    QString nameError() const { return nameError_; }
    QString emailError() const { return emailError_; }
    bool isLoading() const { return isLoading_; }
    // The customer loaded for editing, or the one a create has just written.
    const std::optional<CustomerModel> &customer() const { return customer_; }
    QVariant customerVariant() const;

    // Empties every field and sets the dial code back to "+91"; a save running is not stopped.
    Q_INVOKABLE void clearData();
    // Checks each field and shows its message; true when all pass.
    Q_INVOKABLE bool validateForm();
    // The inline create: writes the form as a new customer and holds it in customer().
    // False, with a toast saying why, when nothing was written; false at once while
    // an existing customer is loaded.
    QCoro::Task<bool> canCreate();
    // The record the form describes.
    CustomerModel buildRecord() const;

    // The translation key of a field's complaint, or empty when it passes.
    static QString nameMessageKey(const QString &name);
    static QString phoneMessageKey(const QString &dialCode, const QString &number);
    static QString emailMessageKey(const QString &email);
    static bool isValidEmail(const QString &email);

signals:
    void formChanged();
    void errorsChanged();
    void isLoadingChanged();
    void customerChanged();

private:
    void setLoading(bool loading);
    void setErrors(const QString &nameError, const QString &emailError);
    void setText(QString &field, const QString &value);

    QString name_, email_, gstin_, addressLine1_;
    PhoneEntry *phone_;
    QString nameError_, emailError_;
    bool isLoading_ = false;
    std::optional<CustomerModel> customer_;
};

} // namespace orvek
