#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/product-modifiers": a placeholder; modifiers have no data yet.
class ProductModifiersController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ProductModifiersBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
