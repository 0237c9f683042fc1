#pragma once

#include "controllers/localisation_controller.h"
#include "core/registry.h"

#include <gtest/gtest.h>

namespace orvek::testing {

// A registered LocalisationController with the shipped countries loaded and no
// store signed in, as the app has it right after start-up.
class RegisteredLocalisation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ControllerRegistry::instance().clear();
        controller = ControllerRegistry::instance().put(new LocalisationController, true);
    }
    void TearDown() override { ControllerRegistry::instance().clear(); }

    // Store settings as a row would bring them, without the country overriding them.
    void useSettings(const QString &locale, const QString &timeZone, const QString &currencyCode = {},
                     const QString &currencySymbol = {})
    {
        controller->setLocale(locale);
        controller->setTimeZone(timeZone);
        controller->setCurrencyCode(currencyCode);
        controller->setCurrencySymbol(currencySymbol);
    }

    LocalisationController *controller = nullptr;
};

} // namespace orvek::testing
