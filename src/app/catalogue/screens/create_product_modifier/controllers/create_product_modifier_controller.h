#pragma once

#include "core/controller.h"

#include <QtQml/qqmlregistration.h>

namespace orvek {

// "/create-product-modifier": a placeholder; modifiers have no data yet.
class CreateProductModifierController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateProductModifierBinding")
public:
    using Controller::Controller;
};

} // namespace orvek
