#pragma once

#include "sales/screens/billing/controllers/catalogue_browser.h"
#include "sales/screens/billing/controllers/item_entry.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <memory>

namespace orvek {

class BackendClient;
class BillingModeController;
class TopBarState;

// What the sales screen's order is built with: the bindings hand the application's
// services, tests their own. Each left empty takes its default.
struct BillingControllerOptions
{
    CatalogueReads reads;                 // default: the services on the application client
    std::unique_ptr<SoundPlayer> player;  // default: Qt Multimedia
    LiveWeightSource *weight = nullptr;   // default: the application's source
    std::function<QDateTime()> clock;     // default: the current time
    // default: the router (the table transfer opens the board to pick a table)
    std::function<QCoro::Task<QVariant>(QString path, QVariant arguments)> openRoute;
    std::function<bool(const QString &code)> allows; // default: the screen's session
    // The backend client the order's services call; default: the application's, when there is one.
    BackendClient *client = nullptr;
    // The device's billing modes; default: the registered one.
    BillingModeController *billingModes = nullptr;
    // The top bar's state; default: none.
    TopBarState *topBar = nullptr;
};

} // namespace orvek
