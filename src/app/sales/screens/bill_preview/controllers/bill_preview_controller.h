#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The bill preview page, kept beside the printer screens, does nothing yet: its
// controller only holds the route's place.
class BillPreviewController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by BillPreviewBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
