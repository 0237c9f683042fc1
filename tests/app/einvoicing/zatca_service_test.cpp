// ZatcaIntegrationService against the real local backend and the authority
// simulator: the schema, a registration end to end with the four rows it
// leaves, and each way a registration fails.
#include "zatca_fixture.h"

#include "einvoicing/screens/zatca_integration/services/zatca_integration_service.h"

#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;
namespace rpc = orvek::backend::rpc;

namespace {

// Runs the service without a controller: schema() loads the fields, filledValues() turns them into
// the JSON a form would submit, and the cases then compare what the service returns with the rows
// left in the backend.
class ZatcaServiceTest : public ZatcaFixture
{
protected:
    // A new service is made for each call. As a temporary it lives until the end of the full
    // expression, so it outlasts the awaitTask() around it.
    ZatcaIntegrationService service() const { return ZatcaIntegrationService(*client); }

    // A failed load is recorded and replaced by an empty model, so the caller goes on without
    // reading an empty optional.
    zatca::ZatcaCsrFieldsModel schema()
    {
        const auto loaded = awaitTask(service().getZatcaCsrFields());
        EXPECT_TRUE(loaded);
        return loaded.value_or(zatca::ZatcaCsrFieldsModel{});
    }

    // Follows the form's own path: flatten the fields, fill the flat keys, collect them again. The
    // key csr.countryName ends up as countryName inside csr, and the six OTP boxes become the
    // single string "123456".
    Json filledValues(const zatca::ZatcaCsrFieldsModel &loaded, const QString &otp = "123456")
    {
        zatca::CsrFormValues values;
        const auto items = zatca::flattenCsrFields(loaded.fields);
        fillForm(values, items, otp);
        return values.collect(items);
    }

    // Static, so that script lambdas without a capture can call it.
    static rpc::CallResult answering(int status, Json body)
    {
        return rpc::CallResult::with(status, std::move(body));
    }
};

TEST_F(ZatcaServiceTest, TheSchemaUnderCsrFieldsOrBareIsTheSame)
{
    const zatca::ZatcaCsrFieldsModel wrapped = schema();
    EXPECT_EQ(wrapped.version, "1");
    ASSERT_EQ(wrapped.fields.size(), 2);

    // This sends the same schema without the csr_fields wrapper around it; both forms must parse
    // to equal models.
    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [json = wrapped.toJson()](rpc::CallContext &) {
        return rpc::CallResult::ok(json);
    });
    EXPECT_EQ(schema(), wrapped);

    // Only the status makes this a failure without an exception: 202 gives an empty result,
    // whereas the unreadable bodies below arrive with a success status and throw.
    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](rpc::CallContext &) {
        return answering(202, {{"csr_fields", {{"version", "2"}}}});
    });
    EXPECT_FALSE(awaitTask(service().getZatcaCsrFields()));

    // The first body has a text where the schema object belongs; the second is a bare schema whose
    // version is a number instead of a text like "1".
    for (const Json &unreadable : {Json{{"csr_fields", "none"}}, Json{{"version", 2}}}) {
        SCOPED_TRACE(unreadable.dump());
        // The body is captured by copy because the script stays registered after this pass of the
        // loop has ended.
        ZatcaFunctionScript::instance().set("zatca_get_csr_fields",
                                            [unreadable](rpc::CallContext &) { return rpc::CallResult::ok(unreadable); });
        EXPECT_THROW(awaitTask(service().getZatcaCsrFields()), ModelFormatError);
    }

    ZatcaFunctionScript::instance().set("zatca_get_csr_fields", [](rpc::CallContext &) {
        return answering(500, {{"message", "broken"}});
    });
    // Without this, a message from an earlier call could satisfy the check below.
    Messenger::instance().clearHistory();
    EXPECT_FALSE(awaitTask(service().getZatcaCsrFields()));
    EXPECT_TRUE(Messenger::instance().history().contains("Failed to fetch CSR fields"));
    EXPECT_EQ(reportedContexts().back(), "csr_fields");
}

TEST_F(ZatcaServiceTest, ARegistrationLeavesTheFourRowsWithoutSecrets)
{
    // Fixed UTC times let the stored validity be compared to the second, whatever the clock or
    // time zone of the machine.
    authority.setValidity(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC),
                          QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC));
    const zatca::ZatcaCsrFieldsModel loaded = schema();
    const Json values = filledValues(loaded);
    EXPECT_EQ(values["otp"], "123456");
    EXPECT_EQ(values["csr"]["countryName"], "SA");
    EXPECT_EQ(values["csr"]["template"], "PREZATCA-Code-Signing");

    // Comparing with a filled optional tells success apart from both an empty result and a stored
    // false.
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::optional<bool>(true));
    ASSERT_EQ(authority.requests().size(), 1);
    // The code typed in the form reaches the authority as a request header.
    EXPECT_EQ(authority.requests().front().header("OTP"), "123456");

    const auto cache = rows("zatca_csr_schema_cache");
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache[0]["schema_version"], "1");
    EXPECT_EQ(cache[0]["source"], "API");
    // The column holds text, so it is parsed first; key order and spacing then do not affect the
    // comparison.
    EXPECT_EQ(Json::parse(cache[0]["schema_json"].get<std::string>()), loaded.toJson());

    const auto config = rows("zatca_store_config");
    ASSERT_EQ(config.size(), 1u);
    EXPECT_EQ(config[0]["vat_number"], "399999999900003");
    EXPECT_EQ(config[0]["egs_reference"], "POS -1");
    EXPECT_EQ(config[0]["core_merchant_id"], member.storeId);
    EXPECT_EQ(config[0]["csr_schema_version"], "1");
    // A registration fills compliance_csid with the id the authority issued and leaves csid null.
    EXPECT_TRUE(config[0]["csid"].is_null());
    EXPECT_EQ(config[0]["compliance_csid"], "1234567890001");
    EXPECT_EQ(config[0]["onboarding_status"], "registered");
    EXPECT_EQ(config[0]["zatca_enabled"], 1);
    EXPECT_TRUE(config[0]["core_egs_id"].is_null());
    const Json meta = Json::parse(config[0]["meta"].get<std::string>());
    const Json &payload = meta["zatca_response"]["payload"];
    // In the configuration the three keys are present with null values. The event further down
    // differs: there the keys are missing altogether.
    for (const char *secret : {"privateKey", "secret", "binarySecurityToken"}) {
        EXPECT_TRUE(payload.contains(secret)) << secret;
        EXPECT_TRUE(payload[secret].is_null()) << secret;
    }

    // Reads the row back through the service, which shows that the validity dates and the
    // onboarding id survive the way into the table and out again.
    const auto stored = awaitTask(service().fetchZatcaStoreConfig());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->certificateValidFrom, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(stored->certificateValidTo, QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5), Qt::UTC));
    EXPECT_EQ(stored->coreOnboardingId, QString::fromStdString(payload["onboardingId"].get<std::string>()));
    EXPECT_EQ(stored->organizationName(), "Maximum Speed Tech Supply");
    EXPECT_EQ(stored->privateKey(), "");

    const auto csrData = rows("zatca_store_csr_data");
    ASSERT_EQ(csrData.size(), 1u);
    EXPECT_EQ(Json::parse(csrData[0]["data"].get<std::string>()), values);
    EXPECT_EQ(csrData[0]["status"], "submitted");

    const auto events = rows("zatca_onboarding_events");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event_type"], "csr_submitted");
    EXPECT_EQ(events[0]["message"], "Csr submitted successfully");
    const Json eventMeta = Json::parse(events[0]["meta"].get<std::string>());
    for (const char *secret : {"privateKey", "secret", "binarySecurityToken"})
        EXPECT_FALSE(eventMeta["payload"].contains(secret)) << secret;
    EXPECT_EQ(eventMeta["payload"]["vatNumber"], "399999999900003");

    // Again: another cache and event row, the same configuration and data rows.
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::optional<bool>(true));
    EXPECT_EQ(rows("zatca_csr_schema_cache").size(), 2u);
    EXPECT_EQ(rows("zatca_onboarding_events").size(), 2u);
    EXPECT_EQ(rows("zatca_store_config").size(), 1u);
    EXPECT_EQ(rows("zatca_store_csr_data").size(), 1u);
    // The existing configuration row was updated, not just left alone: the simulator numbers its
    // answers, and the id moved from 1234567890001 to 1234567890002.
    EXPECT_EQ(rows("zatca_store_config")[0]["compliance_csid"], "1234567890002");
}

TEST_F(ZatcaServiceTest, EachFailureIsAnErrorEventAndKeepsNoCredentials)
{
    const zatca::ZatcaCsrFieldsModel loaded = schema();
    // One way to fail: script breaks the surroundings just before the call, otp is the code to
    // submit, and toast is the message the user has to see.
    struct Case
    {
        const char *name;
        std::function<void()> script;
        QString otp;
        const char *toast;
    };
    const Case cases[] = {
        {"wrong OTP", [] {}, "654321", "ZATCA onboarding failed: Invalid OTP"},
        {"authority fails", [this] { authority.setFailureStatus(500); }, "123456",
         "ZATCA onboarding failed: The e-invoicing service failed (status 500)"},
        {"silence", [this] {
             // The default timeout of 20 seconds would make this case very slow, so it is cut to
             // 300 ms.
             authority.setSilent(true);
             configureAuthority(authority.url().toString(), 300);
         }, "123456", "ZATCA onboarding failed: The e-invoicing service did not answer in time"},
        {"not configured", [this] { QFile::remove(backend.dataDir() + "/einvoicing.conf"); }, "123456",
         "ZATCA onboarding failed: E-invoicing service is not configured"},
    };
    // The cases share one store and its event rows pile up, so the expected count grows by one
    // with each case, up to four.
    int events = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed, including the short timeout, so that each case
        // fails for its own reason only.
        authority.setFailureStatus(0);
        authority.setSilent(false);
        configureAuthority(authority.url().toString());
        c.script();
        Messenger::instance().clearHistory();
        EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, filledValues(loaded, c.otp))), std::nullopt);
        EXPECT_TRUE(Messenger::instance().history().contains(c.toast)) << Messenger::instance().history().join(" | ").toStdString();
        EXPECT_EQ(reportedContexts().back(), "onboard");
        const auto written = rows("zatca_onboarding_events");
        // The assertion also guards the back() calls below, which need at least one row.
        ASSERT_EQ(written.size(), size_t(++events));
        EXPECT_EQ(written.back()["event_type"], "error");
        EXPECT_EQ(written.back()["message"], "Csr submitted failed with exception");
        EXPECT_TRUE(Json::parse(written.back()["meta"].get<std::string>())["error"].is_string());
        // This query has no store filter, so a credentials row of any store would fail it.
        EXPECT_TRUE(backend.sql("SELECT * FROM zatca_egs_credentials").empty());
        EXPECT_TRUE(rows("zatca_store_config").empty());
    }
}

TEST_F(ZatcaServiceTest, ScriptedAnswers)
{
    const zatca::ZatcaCsrFieldsModel loaded = schema();
    const Json values = filledValues(loaded);
    // Shaped like a successful answer from the backend, but with a key and a secret filled in,
    // which the real handler leaves null.
    const Json recorded = {{"message", "ok"},
                           {"success", true},
                           {"zatca_status", 200},
                           {"zatca_response",
                            {{"payload", {{"vatNumber", "399999999900003"}, {"privateKey", "KEY"}, {"secret", "S"}}},
                             {"success", true}}}};

    // 201 counts as a success; a peer that sends the key keeps it in the configuration only.
    ZatcaFunctionScript::instance().set("zatca_onboard", [recorded](rpc::CallContext &) {
        return answering(201, recorded);
    });
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::optional<bool>(true));
    const auto stored = awaitTask(service().fetchZatcaStoreConfig());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->privateKey(), "KEY");
    const Json eventMeta = Json::parse(rows("zatca_onboarding_events").back()["meta"].get<std::string>());
    EXPECT_FALSE(eventMeta["payload"].contains("privateKey"));
    EXPECT_FALSE(eventMeta["payload"].contains("secret"));

    // 202 with an object: recorded as an error with the answer.
    ZatcaFunctionScript::instance().set("zatca_onboard", [](rpc::CallContext &) {
        return answering(202, {{"queued", true}});
    });
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::nullopt);
    auto events = rows("zatca_onboarding_events");
    EXPECT_EQ(events.back()["message"], "Csr submitted failed");
    // The answer is kept whole as the event's meta, not just a payload taken from it.
    EXPECT_EQ(Json::parse(events.back()["meta"].get<std::string>()), (Json{{"queued", true}}));

    // No "zatca_response": still a success, the payload's columns null, the event's meta {}.
    ZatcaFunctionScript::instance().set("zatca_onboard", [](rpc::CallContext &) {
        return answering(200, {{"message", "ok"}, {"success", true}});
    });
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::optional<bool>(true));
    const auto config = rows("zatca_store_config");
    // The 201 answer above carried a VAT number, so null here shows that a later success
    // overwrites the row's columns and does not merge with the old ones.
    EXPECT_TRUE(config[0]["vat_number"].is_null());
    EXPECT_TRUE(config[0]["certificate_valid_to"].is_null());
    EXPECT_EQ(Json::parse(rows("zatca_onboarding_events").back()["meta"].get<std::string>()), Json::object());

    // An answer that is no onboarding record: an exception event, no toas
    ZatcaFunctionScript::instance().set("zatca_onboard", [](rpc::CallContext &) {
        // The status is a success, but "success" is a text where the record has a boolean, so
        // reading the answer fails after the call itself went through.
        return answering(200, {{"success", "yes"}});
    });
    Messenger::instance().clearHistory();
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::nullopt);
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
    EXPECT_EQ(rows("zatca_onboarding_events").back()["message"], "Csr submitted failed with exception");
}

// The service writes the cache row first and the configuration next. When the second write is
// refused it stops, so the form data and the event are never written, and the cache row is not
// rolled back.
TEST_F(ZatcaServiceTest, ARefusedConfigurationKeepsTheCacheRowAndWritesNoEvent)
{
    const zatca::ZatcaCsrFieldsModel loaded = schema();
    backend.setRequestFailure("POST", "/rest/v1/zatca_store_config");
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, filledValues(loaded))), std::nullopt);
    EXPECT_EQ(rows("zatca_csr_schema_cache").size(), 1u);
    EXPECT_TRUE(rows("zatca_store_config").empty());
    EXPECT_TRUE(rows("zatca_store_csr_data").empty());
    EXPECT_TRUE(rows("zatca_onboarding_events").empty());
    EXPECT_EQ(reportedContexts().back(), "storeZatcaStoreConfig");
}

TEST_F(ZatcaServiceTest, AnAuthorisationFailureRenewsTheSessionAndRepeatsOnce)
{
    const zatca::ZatcaCsrFieldsModel loaded = schema();
    const Json values = filledValues(loaded);
    // Puts the current session's refresh token where the renewal can find it. It reads the session
    // at each call, since the renewal in the first half may have replaced the token.
    const auto keepRefreshToken = [this] {
        awaitTask(SecureStorage::saveRefreshToken(client->auth().currentSession()->refreshToken));
    };
    keepRefreshToken();
    ZatcaFunctionScript::instance().set("zatca_onboard", [](rpc::CallContext &) {
        return answering(401, {{"message", "Unauthorized"}});
    });
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::nullopt);
    // Two calls are the first try and its one repeat; a second 401 ends the attempt instead of
    // starting another renewal.
    EXPECT_EQ(ZatcaFunctionScript::instance().calls("zatca_onboard"), 2);
    // The script answered in place of the handler, so nothing was passed on to the authority.
    EXPECT_TRUE(authority.requests().isEmpty());

    // Refused once, then answered by the backend itself.
    keepRefreshToken();
    // The dispatcher copies the script for each call, so the flag sits behind a shared pointer and
    // all copies see the same one. An atomic could not be copied into std::function directly.
    ZatcaFunctionScript::instance().set("zatca_onboard", [first = std::make_shared<std::atomic_bool>(true)](
                                                             rpc::CallContext &context) {
        // exchange() returns the old value: true on the first call, which is refused, and false on
        // the second, which falls through to the real handler.
        if (first->exchange(false))
            return answering(401, {{"message", "Unauthorized"}});
        // Calling the handler directly does not pass through the dispatcher again, so the count
        // stays at two.
        return backend::einvoicing::zatcaOnboard(context);
    });
    EXPECT_EQ(awaitTask(service().zatcaOnboard(loaded, values)), std::optional<bool>(true));
    EXPECT_EQ(ZatcaFunctionScript::instance().calls("zatca_onboard"), 2);
    EXPECT_EQ(authority.requests().size(), 1);
}

TEST_F(ZatcaServiceTest, AStoreThatNeverRegisteredHasNoConfigurationAndNoReport)
{
    // A missing row is a normal empty result, so neither a value nor an error report is expected.
    EXPECT_FALSE(awaitTask(service().fetchZatcaStoreConfig()));
    EXPECT_TRUE(reports.empty());
}

} // namespace
