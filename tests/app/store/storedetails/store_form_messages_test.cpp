// The store details form's messages: Finish writes them, and each leaves with the
// change to its own field, not before and not for another field.
#include "platform/backend_client/backend_client.h"
#include "store/screens/storedetails/controllers/storedetails_controller.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// The form is checked before anything is sent: its client is never reached.
StoreOnboardingService unusedOnboarding()
{
    static BackendClient unreachable(QStringLiteral("http://127.0.0.1:1"), QStringLiteral("key"));
    return StoreOnboardingService(unreachable);
}

TEST(StoreFormMessages, AFieldsMessageLeavesWhenThatFieldChanges)
{
    const std::pair<const char *, std::function<void(StoredetailsController &)>> cases[] = {
        {"storeName", [](StoredetailsController &c) { c.setProperty("storeName", "Fresh Mart"); }},
        {"address", [](StoredetailsController &c) { c.setProperty("address", "12 Market Road"); }},
        {"pin", [](StoredetailsController &c) { c.setProperty("pin", "24680"); }},
        {"confirmPin", [](StoredetailsController &c) { c.setProperty("confirmPin", "2"); }},
        {"country", [](StoredetailsController &c) { c.setCountry("Saudi Arabia", "SA"); }},
        {"state", [](StoredetailsController &c) { c.selectState("Riyadh"); }},
        {"storeType", [](StoredetailsController &c) { c.selectStoreType("Bakery"); }},
    };
    for (const auto &[field, change] : cases) {
        SCOPED_TRACE(field);
        StoredetailsController form(unusedOnboarding());
        EXPECT_FALSE(form.validate());
        const QVariantMap before = form.errors();
        ASSERT_EQ(before.size(), 7) << "every field is required";
        QSignalSpy changed(&form, &StoredetailsController::errorsChanged);

        change(form);

        QVariantMap expected = before;
        expected.remove(QString::fromLatin1(field));
        EXPECT_EQ(form.errors(), expected);
        EXPECT_EQ(changed.count(), 1);
        // A field still wrong is found again by the next Finish.
        EXPECT_FALSE(form.validate());
    }
}

TEST(StoreFormMessages, SettingTheSameTextKeepsTheMessage)
{
    StoredetailsController form(unusedOnboarding());
    form.setProperty("pin", "12");
    EXPECT_FALSE(form.validate());
    ASSERT_TRUE(form.errors().contains("pin"));
    form.setProperty("pin", "12");
    EXPECT_TRUE(form.errors().contains("pin"));
}

} // namespace
