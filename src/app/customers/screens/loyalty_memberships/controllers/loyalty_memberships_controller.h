#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The memberships screen holds nothing yet: memberships are added over the
// backend's table (see the backend's README), never from a screen.
class LoyaltyMembershipsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by LoyaltyMembershipsBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
