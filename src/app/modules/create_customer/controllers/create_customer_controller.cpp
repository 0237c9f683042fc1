/*
 * Keeps the short customer form in plain strings plus a phone entry, and turns them into a stored
 * customer. Setters feed the fields, validateForm() shows the messages, and canCreate() builds a
 * record, sends it through CustomerService and keeps the written customer in customer_. A filled
 * customer_ means that there is nothing to create, so canCreate() refuses until clearData()
 * empties it. Validation is a separate call that canCreate() does not make.
 */
#include "modules/create_customer/controllers/create_customer_controller.h"

#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "modules/customers/services/customer_service.h"
#include "platform/backend_client/backend_client.h"

#include <QPointer>
#include <QRegularExpression>

namespace orvek {

namespace {

const QString defaultDialCode = QStringLiteral("+91");

// Blank text becomes "no value" instead of an empty string: "  " gives none, " 12 Main St " gives
// "12 Main St".
std::optional<QString> filledOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

CreateCustomerController::CreateCustomerController(QObject *parent)
    : Controller(parent), phone_(new PhoneEntry(this))
{
}

// Clearing after the base class has started gives the phone entry its "+91" before the form is
// used.
void CreateCustomerController::onInit()
{
    Controller::onInit();
    clearData();
}

void CreateCustomerController::onClose()
{
    clearData();
    Controller::onClose();
}

// The comparison comes first so that writing back the same text, as a two-way binding does, emits
// nothing. The four text fields share formChanged, so a listener cannot tell which one moved.
void CreateCustomerController::setText(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit formChanged();
}

void CreateCustomerController::setName(const QString &name)
{
    setText(name_, name);
}

void CreateCustomerController::setEmail(const QString &email)
{
    setText(email_, email);
}

void CreateCustomerController::setGstin(const QString &gstin)
{
    setText(gstin_, gstin);
}

void CreateCustomerController::setAddressLine1(const QString &line)
{
    setText(addressLine1_, line);
}

QVariant CreateCustomerController::customerVariant() const
{
    return customer_ ? QVariant::fromValue(*customer_) : QVariant();
}

void CreateCustomerController::setLoading(bool loading)
{
    if (isLoading_ == loading)
        return;
    isLoading_ = loading;
    emit isLoadingChanged();
}

void CreateCustomerController::setErrors(const QString &nameError, const QString &emailError)
{
    if (nameError_ == nameError && emailError_ == emailError)
        return;
    nameError_ = nameError;
    emailError_ = emailError;
    emit errorsChanged();
}

// Also forgets the loaded or created customer, which is what lets canCreate() run again.
// formChanged and customerChanged are emitted even when the form was already empty.
void CreateCustomerController::clearData()
{
    name_.clear();
    email_.clear();
    gstin_.clear();
    addressLine1_.clear();
    emit formChanged();
    phone_->setText(QString());
    phone_->setCountry(defaultDialCode, QString());
    setErrors({}, {});
    customer_.reset();
    emit customerChanged();
}

QString CreateCustomerController::nameMessageKey(const QString &name)
{
    return name.trimmed().isEmpty() ? QStringLiteral("name_is_required") : QString();
}

QString CreateCustomerController::phoneMessageKey(const QString &dialCode, const QString &number)
{
    // No number is fine; a number is checked with its dial code, as typed.
    if (number.trimmed().isEmpty() || PhoneEntry::isValidPhone(dialCode + number))
        return {};
    return QStringLiteral("enter_valid_phone");
}

QString CreateCustomerController::emailMessageKey(const QString &email)
{
    if (email.trimmed().isEmpty() || isValidEmail(email.trimmed()))
        return {};
    return QStringLiteral("enter_valid_email");
}

bool CreateCustomerController::isValidEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(([^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*)|(".+"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)"));
    return pattern.match(email).hasMatch();
}

// Works out all three keys before returning, so that every wrong field shows its message at once
// instead of one per attempt. A passing field gets an empty message, which removes an earlier
// complaint.
bool CreateCustomerController::validateForm()
{
    const auto shown = [](const QString &key) { return key.isEmpty() ? QString() : trKey(key); };
    const QString nameKey = nameMessageKey(name_);
    const QString emailKey = emailMessageKey(email_);
    const QString phoneKey = phoneMessageKey(phone_->dialCode(), phone_->text());
    setErrors(shown(nameKey), shown(emailKey));
    phone_->setError(shown(phoneKey));
    return nameKey.isEmpty() && emailKey.isEmpty() && phoneKey.isEmpty();
}

// A loaded customer lends its id and metadata, so the record still points at the same row;
// otherwise both stay at their defaults. With "+91", the number " 98765 " becomes "+9198765", and
// a blank number gives an empty phone instead of a bare dial code.
CustomerModel CreateCustomerController::buildRecord() const
{
    const QString national = phone_->text().trimmed();
    CustomerModel record;
    if (customer_) {
        record.id = customer_->id;
        record.metadata = customer_->metadata;
    }
    record.name = name_.trimmed();
    record.phone = national.isEmpty() ? QString() : phone_->dialCode() + national;
    record.email = email_.trimmed();
    record.gstin = gstin_.trimmed();
    Address address;
    address.addressLine1 = filledOrNone(addressLine1_);
    record.address = address;
    return record;
}

QCoro::Task<bool> CreateCustomerController::canCreate()
{
    // Turns null if the controller is destroyed during the await; members may be touched
    // afterwards only once it has been checked.
    QPointer<CreateCustomerController> self(this);
    setLoading(true);
    if (customer_) {
        setLoading(false);
        co_return false; // an existing customer is loaded: nothing to create
    }
    CustomerCreation outcome;
    try {
        const CustomerModel record = buildRecord();
        CustomerService service(BackendClient::instance());
        auto create = service.createCustomer(record);
        outcome = co_await create;
    } catch (const std::exception &error) {
        // An exception is folded into the same error map that the service returns, so both kinds
        // of failure share the toast and the loading reset below.
        outcome.errors = CustomerFieldErrors{{QStringLiteral("_general"), QString::fromUtf8(error.what())}};
    }
    if (!self)
        co_return false;
    if (outcome.errors) {
        // Errors that concern single fields carry no "_general" text; they end in the plain
        // "Create failed" toast.
        const QString message = outcome.errors->value(QStringLiteral("_general")).toString();
        Messenger::instance().toast(message.isEmpty() ? QStringLiteral("Create failed") : message);
        setLoading(false);
        co_return false;
    }
    // The row the create wrote, by its id: never another customer whose name
    // happens to contain the new one's.
    customer_ = outcome.customer;
    emit customerChanged();
    setLoading(false);
    co_return true;
}

} // namespace orvek
