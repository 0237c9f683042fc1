#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// The drawer editor's place: it holds nothing yet.
class CreateCashDrawerController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateCashDrawerBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
