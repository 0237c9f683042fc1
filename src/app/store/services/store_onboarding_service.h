#pragma once

#include "store/models/county_state_model.h"
#include "store/models/onboard_new_store_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The last step of a new store: the countries to choose from and the creation itself.
class StoreOnboardingService
{
public:
    explicit StoreOnboardingService(BackendClient &client,
                                    QString assetPath = QString::fromLatin1(countriesStatesAssetPath));

    // The countries asset, or nothing when it is missing or unreadable.
    std::optional<QList<CountyStateModel>> countryStates() const;

    struct NewStore
    {
        QString accessToken;
        QString address;
        QString businessName;
        QString countryCode;
        QString mobileNumber;
        QString pin;
        QString state;
    };
    // The backend's answer when it created the store (any 2xx), or nothing.
    QCoro::Task<std::optional<OnboardNewStoreModel>> registerNewStore(NewStore store);

private:
    QString assetPath_;
    BackendClient *client_;
};

} // namespace orvek
