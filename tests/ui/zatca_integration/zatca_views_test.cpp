// The integration screen and the registration form as a member sees them,
// offscreen on a real backend and the authority simulator: each state of the
// integration screen, the form's checks, the choice sheet and the confirmation.
// With ORVEK_SCREENSHOT_DIR set, each state is kept at a desktop and a phone size.
#include "app/einvoicing/zatca_fixture.h"
#include "einvoicing/screens/zatca_integration/controllers/zatca_integration_controller.h"
#include "ui/storeadmin/admin_view_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "core/translations/app_translations.h"
#include "support/orvek_qml_plugin.h"
#include "support/untranslated_texts.h"

namespace orvek::test {
namespace {

namespace rpc = backend::rpc;

class ZatcaViews : public AdminViewFixture
{
protected:
    void SetUp() override
    {
        AdminViewFixture::SetUp();
        ZatcaFunctionScript::instance().clear();
        QFile file(backend.dataDir() + "/einvoicing.conf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("einvoicing_url=" + authority.url().toString().toUtf8() + "\n");
    }
    void TearDown() override
    {
        ZatcaFunctionScript::instance().clear();
        controller.reset();
        AdminViewFixture::TearDown();
    }

    ZatcaIntegrationController *open()
    {
        controller = std::make_unique<ZatcaIntegrationController>(StoresettingsService(*client),
                                                                  ZatcaIntegrationService(*client));
        controller->onInit();
        auto *c = controller.get();
        EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isStoreLoading() && !c->isCsrFieldsLoading(); }, 10000));
        return c;
    }

    bool show(const char *view)
    {
        const bool ok = host.show(QStringLiteral("einvoicing/screens/zatca_integration/views/") + QLatin1String(view),
                                  {{"controller", QVariant::fromValue(controller.get())}});
        EXPECT_TRUE(ok) << host.error.toStdString();
        host.settle();
        return ok;
    }

    QString textOf(const char *name)
    {
        const auto items = itemsNamed(name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.front()->property("text").toString();
    }

    QObject *popup(const char *name) { return host.view ? host.view->findChild<QObject *>(QString::fromLatin1(name)) : nullptr; }

    bool opened(const char *name)
    {
        QObject *p = popup(name);
        return p && p->property("opened").toBool();
    }

    void typeInto(const char *name, const QString &text)
    {
        const auto items = itemsNamed(name);
        ASSERT_FALSE(items.isEmpty()) << name;
        items.front()->setProperty("text", text);
        QMetaObject::invokeMethod(items.front(), "textEdited");
    }

    EinvoicingAuthoritySimulator authority;
    std::unique_ptr<ZatcaIntegrationController> controller;
};

TEST_F(ZatcaViews, IntegrationScreenInEachState)
{
    // The store's details could not be read.
    backend.setRequestFailure("GET", "/functions/v1/get_store");
    open();
    ASSERT_TRUE(show("ZatcaIntegrationView.qml"));
    EXPECT_EQ(textOf("storeName"), "Business Name");
    EXPECT_EQ(textOf("contactCardValue"), "Not provided");
    EXPECT_EQ(textOf("addressCardValue"), "Not provided");
    EXPECT_TRUE(shown("onboardingButton"));
    EXPECT_FALSE(shown("profileSummary"));
    keepScreenshot("zatca-integration-no-store");
    host.close();

    // The store's details, not registered yet.
    backend.setRequestFailure({}, {});
    backend.sql("UPDATE stores SET name = ?, phone = ?, tax_id = ?, address = ? WHERE id = ?",
                {"Corner Shop", "+966500000001", "399999999900003", "King Fahd Road, Riyadh 12271", member.storeId});
    open();
    ASSERT_TRUE(show("ZatcaIntegrationView.qml"));
    EXPECT_EQ(textOf("storeName"), "Corner Shop");
    EXPECT_EQ(textOf("taxCardValue"), "399999999900003");
    EXPECT_EQ(textOf("emailCardValue"), "Not provided");
    keepScreenshot("zatca-integration-store");
    host.close();

    // Registered: the profile without a key.
    controller->values().clear();
    auto *c = controller.get();
    zatca::CsrFormValues &values = c->values();
    const auto items = c->flatCsrFields();
    values.seed(items);
    for (const auto &[key, text] : std::vector<std::pair<QString, QString>>{
             {"csr.commonName", "TST-886431145-399999999900003"}, {"csr.serialNumber", "1-Orvek|2-POS|3-1"},
             {"csr.organizationIdentification", "399999999900003"}, {"csr.organizationUnitName", "Riyadh Branch"},
             {"csr.organizationName", "Corner Shop LLC"}, {"csr.locationAddress", "RRRD2929"},
             {"csr.industryBusinessCategory", "Retail"}})
        values.setText(key, text);
    for (int box = 0; box < 6; ++box)
        values.setText(zatca::otpBoxKey("otp", box), QString::number(box + 1));
    c->submit();
    ASSERT_TRUE(QTest::qWaitFor([c] { return c->isOnboarded() && !c->isSubmitting(); }, 10000));
    ASSERT_TRUE(show("ZatcaIntegrationView.qml"));
    EXPECT_FALSE(shown("onboardingButton"));
    EXPECT_TRUE(shown("profileSummary"));
    EXPECT_EQ(textOf("organizationRowValue"), "Corner Shop LLC");
    EXPECT_EQ(textOf("statusRowValue"), "registered");
    EXPECT_EQ(textOf("privateKeyValue"), "-");
    EXPECT_FALSE(itemsNamed("showKeyButton").front()->isEnabled());
    EXPECT_FALSE(itemsNamed("copyKeyButton").front()->isEnabled());
    keepScreenshot("zatca-integration-profile");
    host.close();

    // A peer that sends a key: masked, then shown on request.
    const Json withKey = {{"message", "ok"},
                          {"success", true},
                          {"zatca_status", 200},
                          {"zatca_response",
                           {{"payload", {{"vatNumber", "399999999900003"}, {"privateKey", "-----BEGIN EC PRIVATE KEY-----MHQC"}}},
                            {"success", true}}}};
    ZatcaFunctionScript::instance().set("zatca_onboard", [withKey](rpc::CallContext &) { return rpc::CallResult::ok(withKey); });
    c->submit();
    ASSERT_TRUE(QTest::qWaitFor([c] { return c->hasPrivateKey() && !c->isSubmitting(); }, 10000));
    ASSERT_TRUE(show("ZatcaIntegrationView.qml"));
    EXPECT_EQ(textOf("privateKeyValue"), "****");
    EXPECT_TRUE(itemsNamed("showKeyButton").front()->isEnabled());
    EXPECT_FALSE(shown("privateKeyText"));
    c->toggleShowPrivateKey();
    host.settle();
    EXPECT_TRUE(shown("privateKeyText"));
    EXPECT_EQ(textOf("privateKeyText"), "-----BEGIN EC PRIVATE KEY-----MHQC");
    keepScreenshot("zatca-integration-key-shown");

    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

TEST_F(ZatcaViews, OnboardingFormChecksConfirmsAndSubmits)
{
    // No schema: a message and no buttons.
    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](rpc::CallContext &) {
        return rpc::CallResult::with(500, {{"message", "down"}});
    });
    open();
    ASSERT_TRUE(show("ZatcaOnboardingView.qml"));
    EXPECT_TRUE(shown("noFields"));
    EXPECT_FALSE(shown("submitButton"));
    host.close();

    ZatcaFunctionScript::instance().clear();
    auto *c = open();
    ASSERT_TRUE(show("ZatcaOnboardingView.qml"));
    EXPECT_FALSE(shown("noFields"));
    ASSERT_TRUE(shown("submitButton"));
    keepScreenshot("zatca-onboarding-form");

    // Submit with empty inputs: messages under them, no dialog.
    QMetaObject::invokeMethod(host.view, "pressSubmit");
    host.settle();
    EXPECT_EQ(textOf("message_csr.commonName"), "Common Name is required");
    EXPECT_EQ(textOf("message_otp"), "OTP 1 is required");
    EXPECT_FALSE(opened("confirmDialog"));
    // Beside Submit, the inputs that stop it.
    EXPECT_TRUE(textOf("failingSummary").startsWith("Please check: Common Name, ")) << textOf("failingSummary").toStdString();
    EXPECT_TRUE(textOf("failingSummary").endsWith(", OTP")) << textOf("failingSummary").toStdString();
    // A message leaves as its input changes.
    typeInto("input_csr.commonName", "T");
    host.settle();
    EXPECT_FALSE(shown("message_csr.commonName") && textOf("message_csr.commonName") != "");
    EXPECT_FALSE(textOf("failingSummary").contains("Common Name"));
    typeInto("input_csr.commonName", "");
    typeInto("code_otp", "a");
    QMetaObject::invokeMethod(host.view, "pressSubmit");
    host.settle();
    EXPECT_EQ(textOf("message_otp"), "Invalid format");
    keepScreenshot("zatca-onboarding-messages");
    if (QQuickItem *flick = itemsNamed("formFlick").value(0)) {
        flick->setProperty("contentY", flick->property("contentHeight").toReal() - flick->height());
        keepScreenshot("zatca-onboarding-otp-messages");
        flick->setProperty("contentY", 0);
    }

    // The choice sheet.
    QObject *sheet = popup("choiceSheet");
    ASSERT_TRUE(sheet);
    const auto templateInputs = itemsNamed("input_csr.template");
    ASSERT_FALSE(templateInputs.isEmpty());
    EXPECT_EQ(templateInputs.front()->property("text").toString(), "ZATCA-Code-Signing");
    QQuickItem *templateInput = templateInputs.front()->parentItem();
    QMetaObject::invokeMethod(sheet, "openFor", Q_ARG(QVariant, QVariant::fromValue<QObject *>(templateInput)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("choiceSheet"); }, 5000));
    host.settle();
    EXPECT_EQ(textOf("choiceTitle"), "Select Environment");
    keepScreenshot("zatca-onboarding-choice");
    const auto choices = itemsNamed("choice_TSTZATCA-Code-Signing");
    ASSERT_FALSE(choices.isEmpty());
    QMetaObject::invokeMethod(choices.front(), "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened("choiceSheet"); }, 5000));
    EXPECT_EQ(templateInputs.front()->property("text").toString(), "Sandbox");
    EXPECT_EQ(c->values().selected("csr.template"), "TSTZATCA-Code-Signing");

    // Filled in: the confirmation lists every input as entered.
    for (const auto &[name, text] : std::vector<std::pair<const char *, QString>>{
             {"input_csr.commonName", "TST-886431145-399999999900003"},
             {"input_csr.serialNumber", "1-Orvek|2-POS|3-1"},
             {"input_csr.organizationIdentification", "399999999900003"},
             {"input_csr.organizationUnitName", "Riyadh Branch"},
             {"input_csr.organizationName", "Corner Shop LLC"},
             {"input_csr.locationAddress", "RRRD2929"},
             {"input_csr.industryBusinessCategory", "Retail"}})
        typeInto(name, text);
    // The six-digit code typed into its one field is kept digit by digit.
    typeInto("code_otp", "123456");
    for (int box = 0; box < 6; ++box)
        EXPECT_EQ(c->valueText(zatca::otpBoxKey("otp", box)), QString::number(box + 1));
    QMetaObject::invokeMethod(host.view, "pressSubmit");
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("confirmDialog"); }, 5000));
    host.settle();
    const QVariantList entries = popup("confirmDialog")->findChild<QObject *>("confirmEntries")->property("model").toList();
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0].toMap()["label"], "Common Name");
    EXPECT_EQ(entries[5].toMap()["value"], "SA");
    EXPECT_EQ(entries[9].toMap()["value"], "Sandbox");
    EXPECT_EQ(entries[10].toMap()["value"], "1, 2, 3, 4, 5, 6");
    keepScreenshot("zatca-onboarding-confirm");

    QMetaObject::invokeMethod(popup("confirmDialog"), "accept");
    ASSERT_TRUE(QTest::qWaitFor([c] { return c->isOnboarded() && !c->isSubmitting(); }, 10000));
    ASSERT_EQ(authority.requests().size(), 1);
    EXPECT_EQ(authority.requests().front().header("OTP"), "123456");
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// In Arabic the form the backend describes in English shows the tables' texts: its
// group's heading, its inputs' labels (in their messages too) and its choices.
TEST_F(ZatcaViews, OnboardingFormInArabicShowsNoEnglish)
{
    auto &translations = AppTranslations::instance();
    const QString before = translations.language();
    translations.setLanguage(QStringLiteral("ar"));
    open();
    ASSERT_TRUE(show("ZatcaOnboardingView.qml"));
    const auto shows = [this](const QString &text) {
        return !untranslatedTextsShown(host.window.contentItem(), {{text, text}}).isEmpty();
    };
    const QHash<QString, QString> faults = untranslatedTextsOf(QStringLiteral("ar"));
    QStringList english = untranslatedTextsShown(host.window.contentItem(), faults);
    EXPECT_TRUE(shows(trKey("csr_certificate_details")));
    EXPECT_TRUE(shows(trKey("csr_common_name")));
    keepScreenshot("zatca-onboarding-form-arabic");

    QMetaObject::invokeMethod(host.view, "pressSubmit");
    host.settle();
    EXPECT_EQ(textOf("message_csr.commonName"), trParams("is_required_field", {{"field", trKey("csr_common_name")}}));
    english.append(untranslatedTextsShown(host.window.contentItem(), faults));

    const auto templateInputs = itemsNamed("input_csr.template");
    ASSERT_FALSE(templateInputs.isEmpty());
    QMetaObject::invokeMethod(popup("choiceSheet"), "openFor",
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(templateInputs.front()->parentItem())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("choiceSheet"); }, 5000));
    host.settle();
    EXPECT_EQ(textOf("choiceTitle"), trParams("select_field", {{"field", trKey("csr_environment")}}));
    EXPECT_EQ(textOf("choice_TSTZATCA-Code-Signing"), trKey("csr_environment_sandbox"));
    english.append(untranslatedTextsShown(host.window.contentItem(), faults));
    keepScreenshot("zatca-onboarding-choice-arabic");
    host.close();
    translations.setLanguage(before);
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// In Arabic each input's description, shown by its info button, is the tables' text,
// and the country is offered by its name in Arabic rather than the backend's English.
TEST_F(ZatcaViews, OnboardingFormInArabicDescribesItsInputsAndNamesTheCountry)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    open();
    ASSERT_TRUE(show("ZatcaOnboardingView.qml"));
    struct Case
    {
        const char *input, *description;
    };
    const Case cases[] = {
        {"input_csr.commonName", "csr_common_name_hint"},
        {"input_csr.countryName", "csr_country_hint"},
        {"input_csr.template", "csr_environment_hint"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        const auto inputs = itemsNamed(c.input);
        ASSERT_FALSE(inputs.isEmpty());
        QQuickItem *input = inputs.front()->parentItem();
        EXPECT_EQ(input->property("description").toString(), trKey(c.description));
        QMetaObject::invokeMethod(input, "infoRequested", Q_ARG(QString, input->property("description").toString()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return opened("infoDialog"); }, 5000));
        EXPECT_EQ(popup("infoDialog")->property("text").toString(), trKey(c.description));
        QMetaObject::invokeMethod(popup("infoDialog"), "close");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened("infoDialog"); }, 5000));
    }

    const auto countryInputs = itemsNamed("input_csr.countryName");
    ASSERT_FALSE(countryInputs.isEmpty());
    QMetaObject::invokeMethod(popup("choiceSheet"), "openFor",
                              Q_ARG(QVariant, QVariant::fromValue<QObject *>(countryInputs.front()->parentItem())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened("choiceSheet"); }, 5000));
    host.settle();
    EXPECT_EQ(textOf("choice_SA"), QStringLiteral("المملكة العربية السعودية"));
    keepScreenshot("zatca-onboarding-country-arabic");
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// In Arabic each input of the form, and the section it stands in, is named by the
// tables at a desktop and a phone width, and so is each line of the confirmation:
// none of the backend's English labels is left, also when the form was read while
// the screens were in English and what was typed then stays.
TEST_F(ZatcaViews, OnboardingFormInArabicNamesItsInputs)
{
    open();
    controller->setValueText(QStringLiteral("csr.commonName"), QStringLiteral("TST-1"));
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    EXPECT_EQ(controller->valueText(QStringLiteral("csr.commonName")), QStringLiteral("TST-1"));
    struct Case
    {
        const char *input, *label;
    };
    const Case cases[] = {
        {"input_csr.commonName", "csr_common_name"},
        {"input_csr.serialNumber", "csr_serial_number"},
        {"input_csr.organizationIdentification", "csr_vat_number"},
        {"input_csr.organizationUnitName", "csr_branch_name"},
        {"input_csr.organizationName", "csr_organization_name"},
        {"input_csr.countryName", "csr_country"},
        {"input_csr.functionalityMap", "csr_invoice_types"},
        {"input_csr.locationAddress", "csr_branch_address"},
        {"input_csr.industryBusinessCategory", "csr_industry"},
        {"input_csr.template", "csr_environment"},
        {"code_otp", "csr_otp"},
    };
    QStringList english;
    for (const QSize size : {QSize(1280, 728), QSize(420, 860)}) {
        SCOPED_TRACE(size.width());
        host.window.resize(size);
        ASSERT_TRUE(show("ZatcaOnboardingView.qml"));
        host.view->setSize(size);
        host.settle();
        EXPECT_TRUE(showsText(host.view, trKey("csr_certificate_details")));
        QQuickItem *form = itemsNamed("formFlick").value(0);
        ASSERT_NE(form, nullptr);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.input);
            // Rows are made as they come into view.
            QQuickItem *field = nullptr;
            ASSERT_TRUE(QTest::qWaitFor([&] {
                const auto found = itemsNamed(c.input);
                field = found.value(0);
                if (!field)
                    QMetaObject::invokeMethod(form, "positionViewAtEnd");
                return field != nullptr;
            }, 5000));
            EXPECT_EQ(field->parentItem()->property("label").toString(), trKey(c.label));
            EXPECT_TRUE(showsText(field->parentItem(), trKey(c.label)));
            english.append(untranslatedTextsShown(host.view, arabic.faults));
        }
        host.close();
    }
    QStringList confirmed;
    for (const QVariant &entry : controller->confirmationEntries())
        confirmed.append(entry.toMap().value("label").toString());
    EXPECT_TRUE(confirmed.contains(trKey("csr_common_name"))) << confirmed.join(", ").toStdString();
    EXPECT_TRUE(confirmed.contains(trKey("csr_otp"))) << confirmed.join(", ").toStdString();
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
