#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The discount settings screen has nothing to hold or load yet.
class DiscountsettingsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by DiscountsettingsBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
