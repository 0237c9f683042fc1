#pragma once

#include "platform/backend_client/backend_client.h"

namespace orvek {

// The client a screen or service was handed, else the application's: tests and
// other screens hand in theirs, the running app leaves it to start-up's.
inline BackendClient &clientOrApplication(BackendClient *client)
{
    return client ? *client : BackendClient::instance();
}

} // namespace orvek
