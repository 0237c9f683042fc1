#pragma once

#include "modules/storedetails/models/store_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The signed-in store's profile ("get_store") for the home page: nothing on any
// failure, which is logged and reported but never shown.
QCoro::Task<std::optional<StoreModel>> fetchStoreProfile();

} // namespace orvek
