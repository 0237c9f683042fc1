#pragma once

#include "store/models/store_model.h"
#include "store/models/store_settings_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The signed-in store's own profile at the backend: its "stores" row, the
// "get_store" record, the logo in "store-assets" and the account's deletion.
// Holds nothing but the client; every user builds its own.
class StoresettingsService
{
public:
    explicit StoresettingsService(BackendClient &client) : client_(client) {}

    struct StoreFields
    {
        QString name;
        QString address;
        QString phone;
        QString email;
        QString taxId;
        QString merchantName;
        QString upiId;
        std::optional<QString> logo;
        QString website;
    };

    // Null without a signed-in store (no request) or on a backend error (toast).
    QCoro::Task<std::optional<StoreSettingsModel>> fetchStoreSettings();
    // Null when the server function failed (toast of its reason phrase).
    QCoro::Task<std::optional<StoreModel>> fetchStoreDetails();
    // True when the row was updated. Without a signed-in store it raises
    // std::runtime_error("Store ID not found").
    QCoro::Task<bool> updateStoreSettings(StoreFields fields);
    // The logo's public address, or null.
    QCoro::Task<std::optional<QString>> uploadStoreImage(QString filePath);
    QCoro::Task<bool> deleteStore(QString phone);

    static constexpr auto logoBucket = "store-assets";

private:
    BackendClient &client_;
};

} // namespace orvek
