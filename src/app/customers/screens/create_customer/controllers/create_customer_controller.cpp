/*
 * Runs the form that creates or edits a customer. onInit fills it from the route argument, loads
 * the countries and fills it again; fillFrom copies the record into the fields, splits the phone
 * and starts the loyalty read. save checks the fields, builds a record and creates or updates it
 * depending on customer_, then clears the form and closes the screen. The loading flag keeps save
 * out while the countries or another write are under way. Coroutines test a QPointer after waiting
 * and before touching members, because the controller may be gone by then.
 */
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "core/utils/name_check.h"
#include "names/name_rule.h"

#include "core/messenger.h"
#include "core/router.h"
#include "core/translations/app_translations.h"
#include "store/phone/phone_check.h"
#include "core/utils/date_time_utils.h"
#include "customers/screens/create_customer/controllers/stored_phone_split.h"
#include "customers/services/customer_service.h"
#include "store/services/localisation_services.h"
#include "customers/services/loyalty_memberships_services.h"
#include "platform/backend_client/backend_client.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

namespace orvek {

namespace {

// The dial code of an empty form; clearData pairs it with the country code IN, so change the two
// together.
const QString defaultDialCode = QStringLiteral("+91");

// Blank text becomes unset instead of an empty string: "  " gives nothing, " Pune " gives "Pune".
std::optional<QString> filledOrNone(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString customerFormDateText(const std::optional<QDateTime> &time)
{
    return time ? formatStoreDateTime(*time) : QStringLiteral("-");
}

} // namespace

// Leaves routeArgument_ unset, so onInit stops after clearing the form. Just the client's address
// is kept: the client must outlive this controller.
CreateCustomerController::CreateCustomerController(BackendClient &client, QObject *parent)
    : LoadingController(parent), phoneEntry_(new PhoneEntry(this)), client_(&client)
{
}

CreateCustomerController::CreateCustomerController(BackendClient &client, QVariant routeArgument, QObject *parent)
    : CreateCustomerController(client, parent)
{
    // Even an invalid variant counts as an argument: onInit then still loads the countries, and
    // the form stays empty.
    routeArgument_ = std::move(routeArgument);
}

BackendClient &CreateCustomerController::client() const
{
    return *client_;
}

void CreateCustomerController::onInit()
{
    Controller::onInit();
    clearData();
    if (!routeArgument_)
        return;
    // Shown at once; filled again once the countries are in, which splits the phone.
    fetchFromArguments();
    loadCountriesThenFill();
}

void CreateCustomerController::onClose()
{
    clearData();
    Controller::onClose();
}

QCoro::Task<> CreateCustomerController::loadCountriesThenFill()
{
    // The task may resume after the screen has closed, so the controller is reached through a
    // guard that turns null when it is deleted.
    QPointer<CreateCustomerController> self(this);
    auto load = getCountries();
    co_await load;
    if (self)
        fetchFromArguments();
}

void CreateCustomerController::setText(QString &field, const QString &value)
{
    // An unchanged text emits nothing, so a field that writes back the value it has just been
    // given causes no further round.
    if (field == value)
        return;
    field = value;
    emit formChanged();
}

void CreateCustomerController::setName(const QString &name) { setText(name_, name); }
void CreateCustomerController::setEmail(const QString &email) { setText(email_, email); }
void CreateCustomerController::setGstin(const QString &gstin) { setText(gstin_, gstin); }
void CreateCustomerController::setAddressLine1(const QString &line) { setText(addressLine1_, line); }
void CreateCustomerController::setAddressLine2(const QString &line) { setText(addressLine2_, line); }
void CreateCustomerController::setPostalCode(const QString &code) { setText(postalCode_, code); }
void CreateCustomerController::setCity(const QString &city) { setText(city_, city); }
void CreateCustomerController::setRegion(const QString &region) { setText(region_, region); }
void CreateCustomerController::setCountry(const QString &country) { setText(country_, country); }
void CreateCustomerController::setNotes(const QString &notes) { setText(notes_, notes); }

QVariant CreateCustomerController::customerVariant() const
{
    // An invalid variant stands for "no customer loaded".
    return customer_ ? QVariant::fromValue(*customer_) : QVariant();
}

QVariantMap CreateCustomerController::membershipView() const
{
    if (!membership_)
        return {};
    return {{QStringLiteral("points"), QString::number(membership_->pointsBalance.value_or(0))},
            {QStringLiteral("memberCode"), membership_->memberCode.value_or(QStringLiteral("-"))},
            {QStringLiteral("lifetimePoints"), QString::number(membership_->lifetimePoints.value_or(0))},
            {QStringLiteral("joinDate"), customerFormDateText(membership_->joinedAt)},
            {QStringLiteral("lastActivity"), customerFormDateText(membership_->lastActivityAt)}};
}

// Takes both errors together, so one check of the form causes at most one signal.
void CreateCustomerController::setErrors(const QString &nameError, const QString &emailError)
{
    if (nameError_ == nameError && emailError_ == emailError)
        return;
    nameError_ = nameError;
    emailError_ = emailError;
    emit errorsChanged();
}

void CreateCustomerController::setMembership(std::optional<LoyaltyMembershipsModel> membership)
{
    // Emits without comparing. Callers set storeEarnsPoints_ beforehand, so a listener to this
    // signal reads both values in step.
    membership_ = std::move(membership);
    emit membershipChanged();
}

// Brings the form back to an empty, new customer. It serves the start, the close, a successful
// save and an argument that holds no customer.
void CreateCustomerController::clearData()
{
    for (QString *field : {&name_, &email_, &gstin_, &addressLine1_, &addressLine2_, &postalCode_, &city_, &region_,
                           &country_, &notes_, &phone_})
        field->clear();
    tags_.clear();
    emit formChanged();
    phoneEntry_->setText(QString());
    phoneEntry_->setError(QString());
    phoneEntry_->setCountry(defaultDialCode, QString(), QStringLiteral("IN"));
    // No stored phone is in the entry any more; clearedColumns relies on this flag.
    phoneShown_ = false;
    setErrors({}, {});
    // Also turns the next save from an update into a create.
    customer_.reset();
    emit customerChanged();
    storeEarnsPoints_ = true;
    setMembership(std::nullopt);
}

// A failed read is logged and leaves an empty list. Loading still ends, so the form can be saved,
// but a stored phone is then not split.
QCoro::Task<> CreateCustomerController::getCountries()
{
    QPointer<CreateCustomerController> self(this);
    setLoading(true);
    QList<CountyModel> loaded;
    try {
        LocalisationServices service;
        auto read = service.fetchCountries();
        loaded = co_await read;
    } catch (const std::exception &error) {
        qWarning().noquote() << "getCountries error: " << error.what();
    }
    if (!self)
        co_return;
    countries_ = loaded;
    setLoading(false);
}

void CreateCustomerController::fetchFromArguments()
{
    fillFrom(routeArgument_.value_or(QVariant()));
}

void CreateCustomerController::fillFrom(const QVariant &argument)
{
    // Anything but a customer, including no argument at all, means a new one: the form is emptied
    // instead of keeping earlier values.
    if (argument.metaType() != QMetaType::fromType<CustomerModel>()) {
        clearData();
        return;
    }
    const CustomerModel loaded = argument.value<CustomerModel>();
    customer_ = loaded;
    emit customerChanged();
    const auto textOf = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    name_ = textOf(loaded.name);
    phone_ = textOf(loaded.phone);
    email_ = textOf(loaded.email);
    gstin_ = textOf(loaded.gstin);
    // A customer without an address fills the six address fields with empty texts.
    const Address address = loaded.address.value_or(Address{});
    addressLine1_ = textOf(address.addressLine1);
    addressLine2_ = textOf(address.addressLine2);
    postalCode_ = textOf(address.postalCode);
    city_ = textOf(address.city);
    region_ = textOf(address.region);
    country_ = textOf(address.country);
    tags_ = loaded.tags;
    notes_ = textOf(loaded.notes);
    emit formChanged();
    // The first fill at the start runs before the countries are in and skips this, as flag and
    // country code could not be found yet; the second fill does the split.
    if (!phone_.isEmpty() && !countries_.isEmpty())
        mobileNumberParsed(phone_);
    // Without an id there is nothing to look a membership up by.
    if (loaded.id && !loaded.id->isEmpty())
        fetchLoyaltyData(*loaded.id);
}

void CreateCustomerController::mobileNumberParsed(const QString &text)
{
    // Set for a phone that cannot be split as well: from here on, an empty entry means that the
    // user emptied it.
    phoneShown_ = true;
    const std::optional<SplitPhone> split = splitStoredPhone(text);
    // A phone that cannot be split is shown whole, under the country the entry already has.
    if (!split) {
        phoneEntry_->setText(text);
        return;
    }
    QString flag;
    QString iso;
    // The first country with the dial code wins, so where several share one, such as +1, the
    // list's order decides the flag. Without a match the dial code is still set, with an empty
    // flag and country code.
    for (const CountyModel &candidate : countries_)
        if (candidate.phonePrefix == split->dialCode) {
            flag = candidate.flagUrl;
            iso = candidate.isoCode;
            break;
        }
    phoneEntry_->setCountry(split->dialCode, flag, iso);
    phoneEntry_->setText(split->national);
}

// Takes the id by value: fillFrom passes a text of its local record, which is gone when this task
// resumes after the first wait.
QCoro::Task<> CreateCustomerController::fetchLoyaltyData(QString customerId)
{
    QPointer<CreateCustomerController> self(this);
    std::optional<QList<LoyaltyMembershipsModel>> memberships;
    std::optional<bool> earns;
    try {
        LoyaltyMembershipsServices service(client());
        auto read = service.getLoyaltyMembershipDetailsByCustomerId(customerId);
        memberships = co_await read;
        // The earn rule matters just for a member, so the second request is skipped without a
        // membership, or when the controller went away during the first.
        if (self && memberships && !memberships->isEmpty()) {
            auto ruleRead = service.hasActiveEarnRule();
            earns = co_await ruleRead;
        }
    } catch (const std::exception &error) {
        // A failure in the second request lands here too, but the memberships already read are
        // still shown below.
        qWarning().noquote() << "fetchLoyaltyData Exception: " << error.what();
    }
    if (!self)
        co_return;
    // Counts as earning unless the backend clearly said no: a failed read or a missing membership
    // gives true.
    storeEarnsPoints_ = earns.value_or(true);
    // Of several memberships the first in the backend's order is shown.
    if (memberships && !memberships->isEmpty())
        setMembership(memberships->first());
    else
        setMembership(std::nullopt);
}

// Gives a translation key and not a text, empty when the name passes; validateForm turns it into
// words.
QString CreateCustomerController::nameMessageKey(const QString &name)
{
    switch (names::nameFault(names::NameKind::Customer, name.toStdString())) {
    case names::NameFault::Blank: return QStringLiteral("name_is_required");
    case names::NameFault::TooLong: return QStringLiteral("name_too_long");
    case names::NameFault::None: break;
    }
    return {};
}

QString CreateCustomerController::phoneMessageKey(const QString &dialCode, const QString &number)
{
    // No number is fine; a number is checked with its dial code, as typed.
    if (checkPhone(dialCode, number) == PhoneVerdict::Malformed)
        return QStringLiteral("enter_valid_phone");
    return {};
}

QString CreateCustomerController::emailMessageKey(const QString &email)
{
    // The e-mail is optional, so blank passes. It is trimmed first, as buildRecord does, so the
    // text checked is the text sent.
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

bool CreateCustomerController::validateForm()
{
    const auto shown = [](const QString &key) {
        return key.isEmpty() ? QString()
                             : trParams(key, {{QStringLiteral("max"),
                                               QString::number(names::longestName(names::NameKind::Customer))}});
    };
    // All three checks run before any result is used, so every fault shows at once and a corrected
    // field loses its old message.
    const QString nameKey = nameMessageKey(name_);
    const QString emailKey = emailMessageKey(email_);
    const QString phoneKey = phoneMessageKey(phoneEntry_->dialCode(), phoneEntry_->text());
    setErrors(shown(nameKey), shown(emailKey));
    phoneEntry_->setError(shown(phoneKey));
    return nameKey.isEmpty() && emailKey.isEmpty() && phoneKey.isEmpty();
}

// Turns the form into a record. The store id and both times stay unset, even when an existing
// customer is edited.
CustomerModel CreateCustomerController::buildRecord() const
{
    const QString national = phoneEntry_->text().trimmed();
    CustomerModel record;
    // Keeps what the form does not show: the id names the row to update, and the metadata goes
    // back with it.
    if (customer_) {
        record.id = customer_->id;
        record.metadata = customer_->metadata;
    }
    record.name = namecheck::kept(name_);
    // An empty number must not leave the dial code alone as the phone: "+91" with "5550100" gives
    // "+915550100", but "+91" with blanks gives an empty text.
    record.phone = national.isEmpty() ? QString() : phoneEntry_->dialCode() + national;
    record.email = email_.trimmed();
    record.gstin = gstin_.trimmed();
    record.notes = notes_.trimmed();
    Address address;
    address.addressLine1 = filledOrNone(addressLine1_);
    address.addressLine2 = filledOrNone(addressLine2_);
    address.postalCode = filledOrNone(postalCode_);
    address.city = filledOrNone(city_);
    address.region = filledOrNone(region_);
    address.country = filledOrNone(country_);
    // Set even when its six parts are all unset, so emptying the address still sends an object.
    record.address = address;
    record.tags = tags_;
    return record;
}

QStringList CreateCustomerController::clearedColumns(const CustomerModel &record) const
{
    QStringList cleared;
    if (!customer_)
        return cleared;
    const auto emptied = [](const std::optional<QString> &before, const std::optional<QString> &now) {
        return before && !before->trimmed().isEmpty() && (!now || now->isEmpty());
    };
    // Without the flag, a stored phone that never reached the entry, because the countries failed
    // to load, would look as if the user had deleted it.
    if (phoneShown_ && emptied(customer_->phone, record.phone))
        cleared << QStringLiteral("phone");
    if (emptied(customer_->email, record.email))
        cleared << QStringLiteral("email");
    if (emptied(customer_->gstin, record.gstin))
        cleared << QStringLiteral("gstin");
    if (emptied(customer_->notes, record.notes))
        cleared << QStringLiteral("notes");
    return cleared;
}

void CreateCustomerController::submit()
{
    // Not awaited: the user learns the outcome from the toast or from the screen closing.
    save();
}

QCoro::Task<bool> CreateCustomerController::save()
{
    // One save at a time, and none before the countries are in.
    if (isLoading() || !validateForm())
        co_return false;
    QPointer<CreateCustomerController> self(this);
    // Built before the first wait, so typing during the request does not alter what is written.
    const CustomerModel record = buildRecord();
    // The history screens are opened with phone_, so it has to follow the number now in the entry.
    phone_ = record.phone.value_or(QString());
    setLoading(true);
    std::optional<CustomerFieldErrors> refused;
    // Fixed before the wait, as the message for a refusal depends on it afterwards.
    const bool creating = !customer_;
    try {
        CustomerService service(client());
        if (creating) {
            auto create = service.createCustomer(record);
            const CustomerCreation outcome = co_await create;
            refused = outcome.errors;
        } else {
            const QStringList cleared = clearedColumns(record);
            auto update = service.updateCustomer(record, cleared);
            refused = co_await update;
        }
    } catch (const std::exception &error) {
        // Put under the same key as a general refusal, so exceptions and refusals share one path
        // below.
        refused = CustomerFieldErrors{{QStringLiteral("_general"), QString::fromUtf8(error.what())}};
    }
    if (!self)
        co_return false;
    setLoading(false);
    if (refused) {
        // Just the general message is shown; a refusal that names single fields alone falls back
        // to the fixed text.
        const QString message = refused->value(QStringLiteral("_general")).toString();
        const QString fallback = creating ? QStringLiteral("Create failed") : trKey(QStringLiteral("update_failed"));
        Messenger::instance().toast(message.isEmpty() ? fallback : message);
        co_return false; // the typed values stay for another try
    }
    clearData();
    close(true);
    co_return true;
}

// Creates the customer but leaves the screen open with the stored row loaded. With customer_ set,
// a later save updates that row and another call here returns false, so the same customer is not
// created twice.
QCoro::Task<bool> CreateCustomerController::canCreate()
{
    QPointer<CreateCustomerController> self(this);
    setLoading(true);
    if (customer_) {
        setLoading(false);
        co_return false; // an existing customer is loaded: nothing to create
    }
    CustomerCreation outcome;
    try {
        const CustomerModel record = buildRecord();
        CustomerService service(client());
        auto create = service.createCustomer(record);
        outcome = co_await create;
    } catch (const std::exception &error) {
        outcome.errors = CustomerFieldErrors{{QStringLiteral("_general"), QString::fromUtf8(error.what())}};
    }
    // Tested before the outcome is used, since the toast path and the success path both go on to
    // touch members.
    if (!self)
        co_return false;
    if (outcome.errors) {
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

void CreateCustomerController::openBillsHistory()
{
    // Empty for a customer not yet stored; the name is the one in the form, even when it is not
    // saved.
    const QString id = customer_ ? customer_->id.value_or(QString()) : QString();
    Router::instance().push(QStringLiteral("/customer-bills-history"),
                            QVariantMap{{QStringLiteral("customerId"), id},
                                        {QStringLiteral("customerName"), name_},
                                        {QStringLiteral("customerPhone"), phone_}});
}

void CreateCustomerController::openLoyaltyHistory()
{
    if (!membership_)
        return;
    // The customer id comes from the membership itself and not from customer_.
    Router::instance().push(QStringLiteral("/loyalty-history"),
                            QVariantMap{{QStringLiteral("customerId"), membership_->customerId.value_or(QString())},
                                        {QStringLiteral("customerName"), name_},
                                        {QStringLiteral("customerPhone"), phone_}});
}

void CreateCustomerController::close(bool result)
{
    // The result travels back with the navigation; save passes true after a successful write.
    Router::instance().back(result);
}

} // namespace orvek
