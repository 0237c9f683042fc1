#pragma once

#include "platform/keystore/key_store.h"

#include <memory>

namespace orvek {

// The one handle on the device's secure store, shared by SecureStorage and
// TableOrderStorage so that both reach the same values. Created at first use in
// the user's data folder.
std::shared_ptr<KeyStore> secureStoreHandle();

// Use this store from now on (tests, or another folder); nullptr goes back to the
// default store at the next use.
void installSecureStore(std::shared_ptr<KeyStore> store);

} // namespace orvek
