/*
 * Drives the store sign-up form: it takes the mobile number, access token and user id from the
 * route, offers countries and states, checks the fields and registers the store. Countries and
 * states from the lists are held by their English names and translated for the view, so lookups do
 * not depend on the language. State names must be loaded before a list of states is built.
 * Submitting validates, registers, saves the new ids and then opens the success page.
 */
#include "store/screens/storedetails/controllers/storedetails_controller.h"

#include "core/router.h"
#include "core/translations/app_translations.h"
#include "core/storages/secure_storage.h"
#include "core/storages/store_records.h"
#include "core/utils/pin_rule.h"
#include "store/models/store_form.h"
#include "names/name_rule.h"

#include <QPointer>

#include <algorithm>

namespace orvek {

namespace {

QString required(const QString &labelKey)
{
    // Two translations are combined: the field's label is translated first and then placed in the
    // translated "required" sentence.
    return trParams(QString::fromUtf8("is_required_field"), {{QString::fromUtf8("field"), trKey(labelKey)}});
}

} // namespace

StoredetailsController::StoredetailsController(StoreOnboardingService service, QObject *parent)
    : LoadingController(parent), service_(std::move(service))
{
}

void StoredetailsController::onInit()
{
    // This comes first because building and showing the states reads stateNames_.
    stateNames_ = StateNames::inLanguage(screensLanguage());
    readRouteArguments();
    fetchCountryStates();
}

void StoredetailsController::readRouteArguments()
{
    const QVariant arguments = Router::instance().arguments();
    const QVariantList list = arguments.toList();
    // The arguments are taken together or not at all: two texts, or three values with a number
    // among them, leave the members untouched. A null entry is accepted and becomes an empty
    // string.
    const bool threeTexts = list.size() == 3
                            && std::all_of(list.begin(), list.end(), [](const QVariant &v) {
                                   return v.isNull() || v.typeId() == QMetaType::QString;
                               });
    if (!threeTexts)
        return;
    // The positions are a contract with the page that opens this one: mobile number, access token,
    // user id.
    mobileNumber_ = list.at(0).toString();
    accessToken_ = list.at(1).toString();
    userId_ = list.at(2).toString();
}

QStringList StoredetailsController::storeTypes()
{
    return {trKey("store_type_retail"),      trKey("store_type_supermarket"), trKey("store_type_restaurant"),
            trKey("store_type_bakery"),      trKey("store_type_pharmacy"),    trKey("store_type_boutique"),
            trKey("store_type_electronics"), trKey("store_type_hardware"),    trKey("store_type_salon"),
            trKey("store_type_services")};
}

QVariantList StoredetailsController::countriesForView() const
{
    // Each in the screens' language and in the order its readers look it up; the
    // search finds a country by its English name too.
    QStringList shown;
    // Built in step with countries_, so a position in one is valid in the other.
    for (const auto &country : countries_)
        shown << shownCountryName(country.isoCode, country.name);
    QVariantList list;
    // The order is a list of positions: for Norway, Austria it would be 1, 0, and the view gets
    // Austria first.
    for (const int at : shownOrder(shown, screensLanguage())) {
        const CountyStateModel &country = countries_.at(at);
        list.append(QVariantMap{{QString::fromUtf8("name"), shown.at(at)},
                                {QString::fromUtf8("search_name"), country.name},
                                {QString::fromUtf8("flag_url"), country.flagUrl},
                                {QString::fromUtf8("iso_code"), country.isoCode}});
    }
    return list;
}

QString StoredetailsController::selectedCountry() const
{
    return selectedCountry_.isEmpty() ? QString() : shownCountryName(selectedCountryCode_, selectedCountry_);
}

QString StoredetailsController::selectedCountryFlag() const
{
    // Compares with the English name that setCountry() keeps, not the translated one. A country
    // missing from the list has no flag.
    for (const auto &country : countries_)
        if (country.name == selectedCountry_)
            return country.flagUrl;
    return {};
}

QStringList StoredetailsController::states() const
{
    // No sorting is needed, as fetchStates() has already stored the states in the order of their
    // shown names.
    QStringList shown;
    for (const QString &state : states_)
        shown << stateNames_.shown(selectedCountryCode_, state);
    return shown;
}

QVariantList StoredetailsController::statesForView() const
{
    QVariantList list;
    for (const QString &state : states_)
        list.append(QVariantMap{{QString::fromUtf8("name"), stateNames_.shown(selectedCountryCode_, state)},
                                {QString::fromUtf8("search_name"), state}});
    return list;
}

void StoredetailsController::fetchCountryStates()
{
    const auto loaded = service_.countryStates();
    // A failed or empty load leaves the present list alone and sends no signal.
    if (loaded && !loaded->isEmpty()) {
        countries_ = *loaded;
        emit countriesChanged();
    }
}

void StoredetailsController::setCountry(const QString &name, const QString &isoCode)
{
    // The sheet hands the name it showed: the country is found by its code, and
    // keeps its English name.
    const auto country = std::find_if(countries_.cbegin(), countries_.cend(),
                                      [&isoCode](const CountyStateModel &c) { return !isoCode.isEmpty() && c.isoCode == isoCode; });
    // If the code is empty or not in the list, the name is kept just as it was handed over.
    selectedCountry_ = country != countries_.cend() ? country->name : name;
    // The code must be set before fetchStates(), which translates the states under it.
    selectedCountryCode_ = isoCode;
    // The old state belongs to the previous country, so it must be chosen again.
    selectedState_.clear();
    fetchStates(selectedCountry_);
    emit selectionChanged();
    clearError("country");
}

void StoredetailsController::fetchStates(const QString &countryName)
{
    QStringList states;
    // Both sides are trimmed and lowercased, so " Norway " finds "norway". An unknown country ends
    // with an empty list of states.
    const QString wanted = countryName.trimmed().toLower();
    if (!wanted.isEmpty()) {
        for (const auto &country : countries_) {
            if (country.name.trimmed().toLower() == wanted) {
                states = country.states;
                break;
            }
        }
    }
    QStringList shown;
    for (const QString &state : states)
        shown << stateNames_.shown(selectedCountryCode_, state);
    states_.clear();
    // The sorting goes by the translated names, but the English ones are stored. If the states A,
    // B are shown as "Z", "Y", states_ becomes B, A.
    for (const int at : shownOrder(shown, screensLanguage()))
        states_ << states.at(at);
    if (!states_.contains(selectedState_))
        selectedState_.clear();
    emit statesChanged();
}

void StoredetailsController::selectState(const QString &state)
{
    // Named as the sheet showed it; kept, and sent, by its English name.
    const auto english = std::find_if(states_.cbegin(), states_.cend(), [&](const QString &candidate) {
        // Translates each candidate until one matches the shown text; if two states share a shown
        // name, the first is taken. Text that matches none is kept as given.
        return stateNames_.shown(selectedCountryCode_, candidate) == state;
    });
    selectedState_ = english != states_.cend() ? *english : state;
    emit selectionChanged();
    clearError("state");
}

void StoredetailsController::selectStoreType(const QString &storeType)
{
    selectedStoreType_ = storeType;
    emit selectionChanged();
    clearError("storeType");
}

bool StoredetailsController::validate()
{
    // The checks fill a fresh map and none of them returns early, so the user sees the faults of
    // all fields at once.
    QVariantMap errors;
    const QString pin = pin_.trimmed();
    const QString confirm = confirmPin_.trimmed();
    const names::NameFault nameFault = names::nameFault(names::NameKind::Store, storeName_.toStdString());
    if (nameFault == names::NameFault::Blank)
        errors.insert(QString::fromUtf8("storeName"), required(QString::fromUtf8("store_name")));
    else if (nameFault == names::NameFault::TooLong)
        errors.insert(QString::fromUtf8("storeName"), storeform::message(QString::fromUtf8("store_name_max_length")));
    if (pin.isEmpty())
        errors.insert(QString::fromUtf8("pin"), required(QString::fromUtf8("login_pin_6_digit")));
    else if (!isSixDigitPin(pin))
        errors.insert(QString::fromUtf8("pin"), trKey(QString::fromUtf8("pin_must_be_6_digits")));
    // The order decides which message appears. Against the PIN 123456, a confirmation of 12345 is
    // told about the six digits, and 123457 that the PINs differ.
    if (confirm.isEmpty())
        errors.insert(QString::fromUtf8("confirmPin"), required(QString::fromUtf8("confirm_pin")));
    else if (!isSixDigitPin(confirm))
        errors.insert(QString::fromUtf8("confirmPin"), trKey(QString::fromUtf8("pin_must_be_6_digits")));
    else if (confirm != pin)
        errors.insert(QString::fromUtf8("confirmPin"), trKey(QString::fromUtf8("pins_do_not_match")));
    if (address_.trimmed().isEmpty())
        errors.insert(QString::fromUtf8("address"), trKey(QString::fromUtf8("address_required")));
    if (selectedCountry_.trimmed().isEmpty())
        errors.insert(QString::fromUtf8("country"), required(QString::fromUtf8("country")));
    if (selectedState_.trimmed().isEmpty())
        errors.insert(QString::fromUtf8("state"), required(QString::fromUtf8("state")));
    if (selectedStoreType_.trimmed().isEmpty())
        errors.insert(QString::fromUtf8("storeType"), required(QString::fromUtf8("store_type")));
    // Replacing the whole map also drops errors left from an earlier attempt that no longer apply.
    errors_ = errors;
    emit errorsChanged();
    return errors.isEmpty();
}

void StoredetailsController::setField(QString &field, const QString &value, const char *errorKey)
{
    // Setting the same text again keeps the field's error and avoids a needless signal back to the
    // view.
    if (field == value)
        return;
    // The reference points at one of the form's members, so this assignment is what stores the
    // input.
    field = value;
    emit formChanged();
    clearError(errorKey);
}

void StoredetailsController::clearError(const char *key)
{
    // remove() returns how many entries it took out, so views are notified only when an error was
    // really there.
    if (errors_.remove(QString::fromLatin1(key)) > 0)
        emit errorsChanged();
}

void StoredetailsController::finishSetup()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so the view is not held up.
    submit();
}

QCoro::Task<> StoredetailsController::submit()
{
    // The loading test comes first, so a second tap during a registration neither sends another
    // request nor touches the errors.
    if (isLoading() || !validate())
        co_return;
    // The controller may be destroyed while the coroutine is suspended; this pointer then turns
    // null, and no member may be used after that.
    QPointer<StoredetailsController> self(this);
    setLoading(true);
    // A named value, not a temporary inside co_await (GCC 12 destroys those twice).
    StoreOnboardingService::NewStore store{accessToken_,  address_, storeName_,     selectedCountryCode_,
                                           mobileNumber_, pin_,     selectedState_};
    const auto created = co_await service_.registerNewStore(std::move(store));
    if (!self)
        co_return;
    if (created) {
        // Copied out of the controller because the storage steps below go on even if it is
        // destroyed while they are suspended.
        const QString mobile = mobileNumber_;
        const QString userId = userId_;
        const QString storeId = created->storeId.value_or(QString());
        // The terminal may have served another store: none of its records pass to the new one.
        auto entering = StoreRecords::enter(storeId);
        // The old store's records are dealt with before the new ids are saved.
        co_await entering;
        co_await SecureStorage::clearBusinessName();
        co_await SecureStorage::saveMobile(mobile);
        co_await SecureStorage::saveStoreId(storeId);
        co_await SecureStorage::saveUserId(userId);
        // Checked again after the storage awaits: with the controller gone, the ids are saved but
        // no page is opened.
        if (!self)
            co_return;
        Router::instance().toNamed(QString::fromUtf8("/setupsuccess"));
    }
    // Reached after a failed registration too, so the form can be submitted again.
    setLoading(false);
}

void StoredetailsController::back()
{
    Router::instance().back();
}

} // namespace orvek
