#pragma once

#include "core/loading_controller.h"
#include "core/image/image_sources.h"
#include "core/image/picture_address.h"
#include "store/models/store_model.h"
#include "store/models/store_settings_model.h"
#include "store/services/storesettings_service.h"

#include <QJSValue>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BillingModeController;

Q_MOC_INCLUDE("store/controllers/billing_mode_controller.h")

// The store profile for the store settings and store edit screens: loads it, keeps
// five of its values on this device, uploads a picked logo and saves the edit form.
class StoresettingsController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by StoresettingsBinding")
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
    Q_PROPERTY(bool hasStoreDetails READ hasStoreDetails NOTIFY storeDetailsChanged)
    // The logo as the screen shows it: a stored logo's address, or a picked file's path.
    Q_PROPERTY(QString logo READ logoShown NOTIFY logoChanged)
    Q_PROPERTY(QString name MEMBER name_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString address MEMBER address_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone MEMBER phone_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString email MEMBER email_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString website MEMBER website_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString taxId MEMBER taxId_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString merchantName MEMBER merchantName_ NOTIFY fieldsChanged)
    Q_PROPERTY(QString upiId MEMBER upiId_ NOTIFY fieldsChanged)
    // What the settings screen's cards show, as stored (not as typed in the form).
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeDetailsChanged)
    Q_PROPERTY(QVariantMap storeCard READ storeCard NOTIFY storeSettingsChanged)
    // Gallery and camera for a new logo; a picked picture becomes `logo`.
    Q_PROPERTY(orvek::ImagePicker *imagePicker READ imagePicker CONSTANT)
    // The device's billing modes, which the billing-mode check boxes show and change.
    Q_PROPERTY(orvek::BillingModeController *billingModes READ billingModes CONSTANT)
public:
    explicit StoresettingsController(BackendClient &client, BillingModeController *billingModes = nullptr,
                                     QObject *parent = nullptr);
    ~StoresettingsController() override;

    void onInit() override;

    bool isSaving() const { return isSaving_; }
    bool hasStoreDetails() const { return storeDetails_.has_value(); }
    const std::optional<StoreModel> &storeDetails() const { return storeDetails_; }
    const std::optional<StoreSettingsModel> &storeSettings() const { return storeSettings_; }
    const std::optional<QString> &logo() const { return logo_; }
    QString logoText() const { return logo_.value_or(QString()); }
    QString logoShown() const { return shownPicture(logoText()); }
    QString storeName() const;
    // "address", "phone", "email", "website", "merchantName", "upiId", "taxId" and
    // "logoUrl" of the stored row; "" for what is missing.
    QVariantMap storeCard() const;
    ImagePicker *imagePicker() { return &imagePicker_; }
    BillingModeController *billingModes() const;
    // A picked image's local path, or a network address.
    Q_INVOKABLE void setLogo(const QString &logo);

    QCoro::Task<> fetchStore();
    QCoro::Task<> fetchStoreSettings();
    QCoro::Task<> saveStore();
    QCoro::Task<bool> updateStoreSettings();
    QCoro::Task<> uploadStoreImage(QString filePath);
    Q_INVOKABLE void save() { saveStore(); }
    // Pushes the edit screen over the settings screen, on this controller.
    Q_INVOKABLE void openEditor();
    // The billing-mode check boxes: BillingModeController keeps one mode on.
    Q_INVOKABLE void setStandardMode(bool enabled);
    Q_INVOKABLE void setRestaurantMode(bool enabled);

    // The edit form registers its validation while it is on screen; without one,
    // saving does nothing.
    using FormValidator = std::function<bool()>;
    void setFormValidator(FormValidator validator) { validator_ = std::move(validator); }
    Q_INVOKABLE void attachForm(const QJSValue &validate);
    Q_INVOKABLE void detachForm() { validator_ = {}; }

    // A logo already stored (its key, or an http(s) address with a host), not a file to upload.
    static bool isNetworkAddress(const QString &value);

signals:
    void isSavingChanged();
    void storeDetailsChanged();
    void storeSettingsChanged();
    void logoChanged();
    void fieldsChanged();
    // The edit screen closes itself after a successful save.
    void saved();

private:
    void setSaving(bool saving);
    // What the row keeps for the logo: the key of a stored one, as keys are kept.
    std::optional<QString> storedLogo() const
    {
        return logo_ ? std::optional<QString>(pictureToStore(*logo_)) : std::nullopt;
    }

    std::unique_ptr<StoresettingsService> service_;
    QPointer<BillingModeController> billingModes_;
    ImagePicker imagePicker_;
    FormValidator validator_;
    bool isSaving_ = false;
    std::optional<StoreModel> storeDetails_;
    std::optional<StoreSettingsModel> storeSettings_;
    std::optional<QString> logo_;
    QString name_, address_, phone_, email_, website_, taxId_, merchantName_, upiId_;
};

} // namespace orvek
