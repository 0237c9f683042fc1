#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The general settings screen has nothing to hold or load yet.
class GeneralsettingsController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by GeneralsettingsBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
