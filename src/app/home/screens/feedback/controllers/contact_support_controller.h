#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The contact screen has nothing to hold or do.
class ContactSupportController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ContactSupportBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
