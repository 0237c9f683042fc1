#include "store/screens/storesettings/controllers/storesettings_controller.h"

#include "store/controllers/billing_mode_controller.h"
#include "core/messenger.h"
#include "core/translations/app_translations.h"
#include "core/router.h"
#include "core/storages/secure_storage.h"
#include "platform/backend_client/backend_client.h"
#include "platform/camera/camera_picker.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcStoreSettingsController, "orvek.storesettings.controller")

namespace orvek {

StoresettingsController::StoresettingsController(BackendClient &client, BillingModeController *billingModes,
                                                 QObject *parent)
    : LoadingController(parent), service_(std::make_unique<StoresettingsService>(client)),
      billingModes_(billingModes), imagePicker_(makeCameraPicker())
{
    connect(&imagePicker_, &ImagePicker::picked, this, &StoresettingsController::setLogo);
}

void StoresettingsController::openEditor()
{
    Router::instance().pushPage(QStringLiteral("store/screens/storesettings/views/StoreEditView.qml"),
                                {{QStringLiteral("controller"), QVariant::fromValue(this)}});
}

namespace {

QCoro::Task<> switchBillingMode(QPointer<BillingModeController> modes, bool standard, bool enabled)
{
    if (!modes)
        co_return;
    try {
        auto change = standard ? modes->setStandardBillingEnabled(enabled) : modes->setExtraRestaurantBillingEnabled(enabled);
        co_await change;
    } catch (const std::exception &error) {
        qCWarning(lcStoreSettingsController).noquote() << "Error saving billing mode: " + QString::fromUtf8(error.what());
    }
}

} // namespace

BillingModeController *StoresettingsController::billingModes() const
{
    return billingModes_;
}

void StoresettingsController::setStandardMode(bool enabled)
{
    switchBillingMode(billingModes_, true, enabled);
}

void StoresettingsController::setRestaurantMode(bool enabled)
{
    switchBillingMode(billingModes_, false, enabled);
}

QString StoresettingsController::storeName() const
{
    if (storeDetails_ && storeDetails_->store)
        return storeDetails_->store->name.value_or(QString());
    return {};
}

QVariantMap StoresettingsController::storeCard() const
{
    if (!storeSettings_)
        return {};
    using storesettings::Metadata;
    const StoreSettingsModel &row = *storeSettings_;
    return {{QStringLiteral("address"), row.address.value_or(QString())},
            {QStringLiteral("phone"), row.phone.value_or(QString())},
            {QStringLiteral("email"), row.emailText()},
            {QStringLiteral("website"), row.metadataText(&Metadata::website)},
            {QStringLiteral("merchantName"), row.metadataText(&Metadata::merchantName)},
            {QStringLiteral("upiId"), row.metadataText(&Metadata::upiId)},
            {QStringLiteral("taxId"), row.taxId.value_or(QString())},
            {QStringLiteral("logoUrl"), pictureAddress(row.metadataText(&Metadata::logo))}};
}

StoresettingsController::~StoresettingsController() = default;

void StoresettingsController::onInit()
{
    fetchStore();
    fetchStoreSettings();
}

bool StoresettingsController::isNetworkAddress(const QString &value)
{
    return isStoredPicture(value);
}

void StoresettingsController::setLogo(const QString &logo)
{
    logo_ = logo;
    emit logoChanged();
}

void StoresettingsController::attachForm(const QJSValue &validate)
{
    validator_ = [validate]() mutable { return validate.isCallable() && validate.call().toBool(); };
}

QCoro::Task<> StoresettingsController::fetchStore()
{
    QPointer<StoresettingsController> self(this);
    setLoading(true);
    try {
        auto details = co_await service_->fetchStoreDetails();
        if (!self || !details)
            co_return;
        storeDetails_ = std::move(details);
        emit storeDetailsChanged();
        const auto &store = storeDetails_->store;
        auto text = [&store](std::optional<QString> storeprofile::Store::*member) {
            return store ? ((*store).*member).value_or(QString()) : QString();
        };
        name_ = text(&storeprofile::Store::name);
        address_ = text(&storeprofile::Store::address);
        phone_ = text(&storeprofile::Store::phone);
        email_ = store && store->email.is_string() ? QString::fromStdString(store->email.get<std::string>()) : QString();
        taxId_ = text(&storeprofile::Store::taxId);
        emit fieldsChanged();
        co_await SecureStorage::saveBusinessName(name_);
        co_await SecureStorage::saveBusinessAddress(text(&storeprofile::Store::address));
        co_await SecureStorage::saveTaxId(text(&storeprofile::Store::taxId));
    } catch (const std::exception &error) {
        qCWarning(lcStoreSettingsController).noquote() << "Error fetching store: " + QString::fromUtf8(error.what());
        qCWarning(lcStoreSettingsController).noquote() << "Stacktrace: ";
    }
}

QCoro::Task<> StoresettingsController::fetchStoreSettings()
{
    QPointer<StoresettingsController> self(this);
    try {
        auto row = co_await service_->fetchStoreSettings();
        if (!self)
            co_return;
        if (row) {
            storeSettings_ = std::move(row);
            emit storeSettingsChanged();
            const auto &settings = *storeSettings_;
            using storesettings::Metadata;
            website_ = settings.metadataText(&Metadata::website);
            merchantName_ = settings.metadataText(&Metadata::merchantName);
            upiId_ = settings.metadataText(&Metadata::upiId);
            logo_ = settings.metadata ? settings.metadata->logo : std::nullopt;
            emit logoChanged();
            address_ = settings.address.value_or(QString());
            phone_ = settings.phone.value_or(QString());
            email_ = settings.emailText();
            taxId_ = settings.taxId.value_or(QString());
            emit fieldsChanged();
            co_await SecureStorage::saveMerchantName(settings.metadataText(&Metadata::merchantName));
            co_await SecureStorage::saveUpiId(settings.metadataText(&Metadata::upiId));
            co_await SecureStorage::saveBusinessAddress(settings.address.value_or(QString()));
            co_await SecureStorage::saveTaxId(settings.taxId.value_or(QString()));
        }
    } catch (const std::exception &error) {
        qCWarning(lcStoreSettingsController).noquote()
            << "Error fetching store settings: " + QString::fromUtf8(error.what());
        qCWarning(lcStoreSettingsController).noquote() << "Stacktrace: ";
    }
    if (self)
        setLoading(false);
}

QCoro::Task<> StoresettingsController::saveStore()
{
    QPointer<StoresettingsController> self(this);
    if (!validator_ || !validator_())
        co_return;
    try {
        if (logo_ && !logo_->isEmpty() && !isNetworkAddress(*logo_))
            co_await uploadStoreImage(*logo_);
        if (!self)
            co_return;
        if (co_await updateStoreSettings() && self) {
            // The editor closes on a save: the owner is told it took.
            Messenger::instance().toast(trKey(QStringLiteral("store_details_saved")), Messenger::Success);
            emit saved();
        }
    } catch (const std::exception &error) {
        qCWarning(lcStoreSettingsController).noquote() << "Error in saveStore: " + QString::fromUtf8(error.what());
    }
}

QCoro::Task<bool> StoresettingsController::updateStoreSettings()
{
    QPointer<StoresettingsController> self(this);
    setSaving(true);
    bool updated = false;
    try {
        // Called outside the co_await: GCC 12 destroys a braced temporary inside one twice,
        // which let go of the typed texts the controller and its screen still hold.
        auto update = service_->updateStoreSettings(StoresettingsService::StoreFields{
            name_, address_, phone_, email_, taxId_, merchantName_, upiId_, storedLogo(), website_});
        updated = co_await update;
    } catch (const std::exception &error) {
        qCWarning(lcStoreSettingsController).noquote() << "Error updating store: " + QString::fromUtf8(error.what());
        qCWarning(lcStoreSettingsController).noquote() << "Stacktrace: ";
    }
    if (!self)
        co_return updated;
    if (updated) {
        fetchStore();
        fetchStoreSettings();
    }
    setSaving(false);
    co_return updated;
}

QCoro::Task<> StoresettingsController::uploadStoreImage(QString filePath)
{
    QPointer<StoresettingsController> self(this);
    setSaving(true);
    std::optional<QString> address;
    std::exception_ptr failure;
    try {
        address = co_await service_->uploadStoreImage(filePath);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (address)
            logo_ = address;
        else
            logo_ = storeSettings_ && storeSettings_->metadata ? storeSettings_->metadata->logo : std::nullopt;
        emit logoChanged();
    }
    setSaving(false);
    if (failure)
        std::rethrow_exception(failure);
}

void StoresettingsController::setSaving(bool saving)
{
    if (saving == isSaving_)
        return;
    isSaving_ = saving;
    emit isSavingChanged();
}

} // namespace orvek
