/*
 * Gives a test a store whose backend sends its e-invoicing requests to a simulated authority
 * running inside the test. SetUp lets the base fixture do its work and then writes the simulator's
 * URL into the configuration file in the backend's data directory. From there onboard posts a form
 * to the backend, the simulator records what reaches it, and credentials reads the rows kept for
 * the store. A test may write the configuration anew between requests to change the address or the
 * timeout.
 */
#pragma once

#include "../member_fixture.h"

#include "json/ordered_json.h"
#include "support/einvoicing_authority_simulator.h"

#include <QFile>

namespace orvek::test {

// A store whose backend asks the authority simulator, and the values of a
// complete registration form.
class EinvoicingFixture : public MemberFixture
{
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override
    {
        MemberFixture::SetUp();
        configureAuthority(authority.url().toString());
    }

    void configureAuthority(const QString &url, int timeoutMs = 20000)
    {
        QFile file(backend.dataDir() + "/einvoicing.conf");
        // Truncating drops the settings of an earlier call, so the file holds just these two. A
        // failed open ends this helper but not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("einvoicing_url=" + url.toUtf8() + "\neinvoicing_timeout_ms=" + QByteArray::number(timeoutMs) + "\n");
    }

    static Json formValues(const std::string &otp = "123456")
    {
        // The one-time password stands beside the "csr" group, not in it. The organization
        // identification has 15 digits, a 3 at each end, as the form's pattern asks.
        return Json{{"csr",
                     {{"commonName", "TST-886431145-399999999900003"},
                      {"serialNumber", "1-Orvek|2-POS|3-ed22f1d8-e6a2-1118-9b58-d9a8f11e445f"},
                      {"organizationIdentification", "399999999900003"},
                      {"organizationUnitName", "Riyadh Branch"},
                      {"organizationName", "Maximum Speed Tech Supply"},
                      {"countryName", "SA"},
                      {"functionalityMap", "1100"},
                      {"locationAddress", "RRRD2929"},
                      {"industryBusinessCategory", "Supply activities"},
                      {"template", "PREZATCA-Code-Signing"}}},
                    {"otp", otp}};
    }

    // As the client sends it: the JSON text with the type "text/plain".
    HttpResult onboard(const Json &values, TestHttp *client = nullptr)
    {
        return (client ? client : http.get())
            ->request("POST", "/functions/v1/zatca_onboard", QByteArray::fromStdString(values.dump()),
                      {{"Content-Type", "text/plain"}});
    }

    std::vector<Json> credentials()
    {
        return backend.sql("SELECT * FROM zatca_egs_credentials WHERE store_id = ?", {shop.storeId});
    }

    // GoogleTest builds a new fixture object for each test, so no requests or settings carry over
    // from another test.
    EinvoicingAuthoritySimulator authority;
};

} // namespace orvek::test
