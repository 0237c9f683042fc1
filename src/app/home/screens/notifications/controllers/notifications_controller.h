#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// Notifications: there are none to load yet, so the load finds nothing.
class NotificationsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by NotificationsBinding")
public:
    using Controller::Controller;

    void onInit() override
    {
        Controller::onInit();
        loadNotifications();
    }
    void loadNotifications() {}
};

} // namespace orvek
