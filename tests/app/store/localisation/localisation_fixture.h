#pragma once

#include "store/controllers/localisation_controller.h"
#include "core/registry.h"
#include "support/secure_store_fixture.h"

#include <gtest/gtest.h>

namespace orvek::test {

// A registered LocalisationController with the shipped countries loaded and no
// store signed in (an empty secure store of the test's own), as the app has it right
// after its first start.
class RegisteredLocalisation : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        ControllerRegistry::instance().clear();
        controller = ControllerRegistry::instance().put(new LocalisationController, true);
    }
    void TearDown() override
    {
        ControllerRegistry::instance().clear();
        SecureStoreFixture::TearDown();
    }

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

} // namespace orvek::test
