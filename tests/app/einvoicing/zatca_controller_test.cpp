// The e-invoicing screens' controller on the real backend: what opening the
// route reads, a registration from the form to the profile, and the guards
// around a submission.
#include "zatca_fixture.h"

#include "einvoicing/screens/zatca_integration/controllers/zatca_integration_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;
namespace rpc = orvek::backend::rpc;

namespace {

// Each case opens the controller through opened() and, where a full form is needed, calls fill().
// Scripts for the backend have to be set before opened(), because opening is what reads the store
// and the schema.
class ZatcaControllerTest : public ZatcaFixture
{
protected:
    // onInit() starts the reads and returns before they end, so the event loop runs until both
    // loading flags have dropped, for at most ten seconds. A timeout is recorded as a failure, yet
    // the controller is still returned. The profile is not waited for here; a case that needs it
    // must wait for isOnboarded() itself.
    std::unique_ptr<ZatcaIntegrationController> opened()
    {
        auto controller = std::make_unique<ZatcaIntegrationController>(StoresettingsService(*client),
                                                                       ZatcaIntegrationService(*client));
        controller->onInit();
        const auto *c = controller.get();
        EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isStoreLoading() && !c->isCsrFieldsLoading(); }, 10000));
        return controller;
    }

    // The items come from the loaded schema, so this has to follow opened(); with no schema there
    // is nothing to seed the values from.
    void fill(ZatcaIntegrationController &controller, const QString &otp = "123456")
    {
        fillForm(controller.values(), controller.flatCsrFields(), otp);
    }

    static bool settled(const ZatcaIntegrationController *c) { return !c->isSubmitting(); }
};

TEST_F(ZatcaControllerTest, OpeningReadsTheStoreTheSchemaAndNoProfile)
{
    // The email is written as null and must read back as an empty string, and the logo address has
    // to be dug out of the metadata JSON.
    backend.sql("UPDATE stores SET name = ?, phone = ?, tax_id = ?, address = ?, email = ?, metadata = ? WHERE id = ?",
                {"Corner Shop", "+966500000001", "399999999900003", "Riyadh", nullptr,
                 R"({"logo":"https://cdn.example/logo.png"})", member.storeId});
    const auto controller = opened();
    EXPECT_TRUE(controller->isStoreLoaded());
    EXPECT_EQ(controller->storeName(), "Corner Shop");
    EXPECT_EQ(controller->storePhone(), "+966500000001");
    EXPECT_EQ(controller->storeTaxNumber(), "399999999900003");
    EXPECT_EQ(controller->storeAddress(), "Riyadh");
    EXPECT_EQ(controller->storeEmail(), "");
    EXPECT_EQ(controller->storeLogoUrl(), "https://cdn.example/logo.png");
    // Two top-level fields flatten into eleven inputs: ten below csr, at indexes 0 to 9, and the
    // OTP as one item at index 10.
    EXPECT_EQ(controller->csrFieldCount(), 2);
    EXPECT_EQ(controller->flatCsrFields().size(), 11);
    // Nothing has been typed yet, so this value can only come from seeding the form with the
    // schema.
    EXPECT_EQ(controller->valueText("csr.countryName"), "SA");
    EXPECT_FALSE(controller->isOnboarded());
    EXPECT_TRUE(reports.empty()) << "a store without a configuration row is no failure";
}

TEST_F(ZatcaControllerTest, AFailedStoreReadAndAFailedSchemaLeaveTheDefaults)
{
    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](rpc::CallContext &) {
        return rpc::CallResult::with(500, {{"message", "down"}});
    });
    backend.setRequestFailure("GET", "/functions/v1/get_store");
    const auto controller = opened();
    EXPECT_FALSE(controller->isStoreLoaded());
    EXPECT_EQ(controller->storeName(), "");
    EXPECT_EQ(controller->csrFieldCount(), 0);
    EXPECT_TRUE(controller->formRows().isEmpty());
}

TEST_F(ZatcaControllerTest, ARegistrationShowsTheProfileWithoutAKey)
{
    const auto controller = opened();
    fill(*controller);
    const QVariantList entries = controller->confirmationEntries();
    ASSERT_EQ(entries.size(), 11);
    // Entry 9 is the template, shown by the label of the chosen option and not by the value that
    // is sent. Entry 10 joins the six OTP boxes with commas.
    EXPECT_EQ(entries[9].toMap()["value"], "Simulation");
    EXPECT_EQ(entries[10].toMap()["value"], "1, 2, 3, 4, 5, 6");

    controller->submit();
    controller->submit(); // a second tap while the first runs
    const auto *c = controller.get();
    ASSERT_TRUE(QTest::qWaitFor([c] { return c->isOnboarded() && !c->isSubmitting(); }, 10000));
    // Both submit() calls have run by now, so a single request at the authority proves that the
    // second was dropped.
    EXPECT_EQ(authority.requests().size(), 1);
    EXPECT_TRUE(Messenger::instance().history().contains("ZATCA onboard successful"));
    const QVariantMap profile = controller->profile();
    EXPECT_EQ(profile["organizationName"], "Maximum Speed Tech Supply");
    EXPECT_EQ(profile["onboardingStatus"], "registered");
    EXPECT_EQ(profile["vatNumber"], "399999999900003");
    EXPECT_NE(profile["certificateValidFrom"], "-");
    EXPECT_FALSE(controller->hasPrivateKey());

    // No key: the buttons have nothing to show or copy.
    QGuiApplication::clipboard()->setText("before");
    // The clipboard holds a known text first, because a copy of the empty key would otherwise go
    // unnoticed: it would replace "before" with nothing.
    controller->copyPrivateKeyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    // Opened again later, the route shows the profile at once.
    const auto reopened = opened();
    // opened() returns once the store and the schema are in, which may be before the profile has
    // arrived, hence the second wait.
    const auto *r = reopened.get();
    EXPECT_TRUE(QTest::qWaitFor([r] { return r->isOnboarded(); }, 10000));
}

TEST_F(ZatcaControllerTest, ARefusalKeepsTheFormAsTyped)
{
    const auto controller = opened();
    // The simulator refuses this code, while it accepts the default 123456.
    fill(*controller, "999999");
    // The messenger is shared by the whole process, and the last check compares its full history,
    // so older messages have to go before submitting.
    Messenger::instance().clearHistory();
    controller->submit();
    const auto *c = controller.get();
    ASSERT_TRUE(QTest::qWaitFor([c] { return !c->isSubmitting(); }, 10000));
    EXPECT_FALSE(controller->isOnboarded());
    EXPECT_EQ(controller->valueText("csr.organizationName"), "Maximum Speed Tech Supply");
    EXPECT_EQ(controller->valueText("otp_0"), "9");
    // One message for one failure: the one that says why.
    EXPECT_EQ(Messenger::instance().history(), QStringList{"ZATCA onboarding failed: Invalid OTP"});
}

TEST_F(ZatcaControllerTest, ACollectionThatClashesSaysSoAndCallsNothing)
{
    // The id "a" wants a text at that place and "a.b" wants an object there, so the two values
    // cannot be collected into one JSON object.
    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](rpc::CallContext &) {
        return rpc::CallResult::ok({{"fields", {{{"id", "a"}, {"kind", "text"}}, {{"id", "a.b"}, {"kind", "text"}}}}});
    });
    const auto controller = opened();
    controller->submit();
    const auto *c = controller.get();
    ASSERT_TRUE(QTest::qWaitFor([] { return Messenger::instance().history().contains("ZATCA onboard failed"); }, 10000));
    EXPECT_FALSE(c->isSubmitting());
    // The dispatcher counts calls even when no script is set, so zero means that the request was
    // never sent.
    EXPECT_EQ(ZatcaFunctionScript::instance().calls("zatca_onboard"), 0);
}

TEST_F(ZatcaControllerTest, TheChecksAndTheKeyToggle)
{
    const auto controller = opened();
    const auto items = controller->flatCsrFields();
    // The arguments are the flat index, the box and the text. Inputs without boxes take -1. Boxes
    // count from 0 but messages count from 1, so box 1 of item 10 is reported as "OTP 2".
    EXPECT_EQ(controller->checkInput(0, -1, ""), "Common Name is required");
    EXPECT_EQ(controller->checkInput(2, -1, "123"), "Invalid format");
    EXPECT_EQ(controller->checkInput(10, 1, ""), "OTP 2 is required");
    EXPECT_EQ(controller->checkInput(10, 0, "x"), "Invalid format");
    // An index past the eleven items gives no message instead of an error.
    EXPECT_EQ(controller->checkInput(99, -1, ""), "");

    // Submit's check of the whole form, on what the value store holds.
    EXPECT_FALSE(controller->checkAll());
    QVariantMap messages = controller->messages();
    EXPECT_EQ(messages["csr.commonName"], "Common Name is required");
    EXPECT_EQ(messages["otp_5"], "OTP 6 is required");
    // The country already has its seeded value, so the required check passes for it although the
    // user typed nothing.
    EXPECT_FALSE(messages.contains("csr.countryName"));
    fill(*controller);
    controller->values().setText("otp_2", "x");
    EXPECT_FALSE(controller->checkAll());
    messages = controller->messages();
    // The exact key list shows that a new check replaces the messages of the one before: the
    // "required" entries are gone and the one bad box is left.
    EXPECT_EQ(messages.keys(), QStringList{"otp_2"});
    EXPECT_EQ(messages["otp_2"], "Invalid format");
    controller->values().setText("otp_2", "3");
    EXPECT_TRUE(controller->checkAll());
    EXPECT_TRUE(controller->messages().isEmpty());
    const QVariantList rows = controller->formRows();
    ASSERT_EQ(rows.size(), 13); // heading, ten inputs, gap, the OTP
    EXPECT_EQ(rows[0].toMap()["heading"], "Certificate Details");
    // A row's "input" is the index into the flat list, not the row number. The heading shifts the
    // first by one, and heading plus gap shift the OTP by two, from 10 to row 12.
    EXPECT_EQ(rows[1].toMap()["input"], 0);
    EXPECT_TRUE(rows[11].toMap()["gap"].toBool());
    EXPECT_EQ(rows[12].toMap()["input"], 10);

    // Typing into an input without an entry is not kept.
    controller->setValueText("nowhere", "x");
    EXPECT_FALSE(controller->hasValue("nowhere"));

    EXPECT_FALSE(controller->showPrivateKey());
    controller->toggleShowPrivateKey();
    EXPECT_TRUE(controller->showPrivateKey());
    // The toggle flips without a key as well; the text to show just stays empty.
    EXPECT_EQ(controller->shownPrivateKey(), "");
}

} // namespace
