#pragma once

#include "store/models/store_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The signed-in store's profile ("get_store"); the store details screen's other
// operation, creating a store, joins it there.
class StoredetailsService
{
public:
    explicit StoredetailsService(BackendClient &client);

    // Nothing when anything fails; it never raises.
    QCoro::Task<std::optional<StoreModel>> fetchStoreDetails();

private:
    BackendClient *client_;
};

} // namespace orvek
