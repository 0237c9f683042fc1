/*
 * Puts a switchable layer between the backend and its two e-invoicing functions and gives tests a
 * signed-in store that talks to a simulated authority. The dispatchers are registered before main;
 * each call to them is counted and goes to the test's script if there is one, otherwise to the
 * real handler. The scripts live in one process-wide object, so the fixture clears them on both
 * sides of a test. The real onboarding handler finds the authority through a configuration file,
 * which the fixture writes after the base class has set up the backend.
 */
#pragma once

#include "backend/einvoicing/zatca_functions.h"
#include "backend/rpc/test_hooks.h"
#include "einvoicing/screens/zatca_integration/models/csr_form_values.h"
#include "support/einvoicing_authority_simulator.h"
#include "support/signed_in_member.h"

#include <QFile>

#include <atomic>
#include <mutex>

#include <gtest/gtest.h>

namespace orvek::test {

// Lets a test answer the two e-invoicing functions itself (201, 202, a bare
// schema, 401...); without a script the backend's own handlers answer.
class ZatcaFunctionScript
{
public:
    using Script = std::function<backend::rpc::CallResult(backend::rpc::CallContext &)>;

    static ZatcaFunctionScript &instance()
    {
        static ZatcaFunctionScript script;
        return script;
    }
    // Setting a script also restarts its counter, so calls() counts from the latest set() and not
    // from the start of the test.
    void set(const std::string &name, Script script)
    {
        std::lock_guard lock(m_mutex);
        m_scripts[name] = std::move(script);
        m_calls[name] = 0;
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_scripts.clear();
        m_calls.clear();
    }
    // A name that was never called is inserted with zero, so asking for it is fine and gives 0.
    int calls(const std::string &name)
    {
        std::lock_guard lock(m_mutex);
        return m_calls[name];
    }
    // The script is copied under the lock and run after the lock is released. A script may
    // therefore use this object itself, which would deadlock on the non-recursive mutex otherwise,
    // and a slow answer does not hold up other calls.
    backend::rpc::CallResult run(const std::string &name, backend::rpc::Handler real, backend::rpc::CallContext &context)
    {
        Script script;
        {
            std::lock_guard lock(m_mutex);
            ++m_calls[name];
            const auto it = m_scripts.find(name);
            if (it != m_scripts.end())
                script = it->second;
        }
        return script ? script(context) : real(context);
    }
    // Registers the dispatchers once, before any backend starts.
    static bool installed()
    {
        // The initialiser of a local static runs once, so repeated calls to installed() do not
        // register the functions twice.
        static const bool done = [] {
            namespace rights = backend::rights;
            backend::rpc::addForTests(
                "zatca_get_csr_fields",
                [](backend::rpc::CallContext &c) {
                    return instance().run("zatca_get_csr_fields", backend::einvoicing::zatcaGetCsrFields, c);
                },
                rights::members(rights::anyOf({"integration.zatca.view", "integration.zatca.configure"})), true);
            backend::rpc::addForTests(
                "zatca_onboard",
                [](backend::rpc::CallContext &c) {
                    return instance().run("zatca_onboard", backend::einvoicing::zatcaOnboard, c);
                },
                rights::members(rights::code("integration.zatca.configure")), true);
            return true;
        }();
        return done;
    }

private:
    std::mutex m_mutex;
    std::map<std::string, Script> m_scripts;
    std::map<std::string, int> m_calls;
};

// A signed-in store owner whose backend asks the authority simulator.
class ZatcaFixture : public SignedInMemberFixture
{
protected:
    // The base class comes first because the configuration file goes into the data directory of
    // its backend.
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        ZatcaFunctionScript::instance().clear();
        configureAuthority(authority.url().toString());
    }
    void TearDown() override
    {
        ZatcaFunctionScript::instance().clear();
        SignedInMemberFixture::TearDown();
    }

    // Truncating replaces the whole file, so a test can call this again midway, for example with
    // 300 ms to make a silent authority fail quickly. The file is closed on return, which flushes
    // it before the next request.
    void configureAuthority(const QString &url, int timeoutMs = 20000)
    {
        QFile file(backend.dataDir() + "/einvoicing.conf");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("einvoicing_url=" + url.toUtf8() + "\neinvoicing_timeout_ms=" + QByteArray::number(timeoutMs) + "\n");
    }

    // The form as the backend describes it, filled in as a shop would.
    void fillForm(zatca::CsrFormValues &values, const QList<zatca::FormFieldItem> &items, const QString &otp = "123456")
    {
        // Seeding creates the entries that the lines below fill, and supplies the country, which
        // is not set here.
        values.seed(items);
        values.setText("csr.commonName", "TST-886431145-399999999900003");
        values.setText("csr.serialNumber", "1-Orvek|2-POS|3-ed22f1d8");
        values.setText("csr.organizationIdentification", "399999999900003");
        values.setText("csr.organizationUnitName", "Riyadh Branch");
        values.setText("csr.organizationName", "Maximum Speed Tech Supply");
        values.setText("csr.locationAddress", "RRRD2929");
        values.setText("csr.industryBusinessCategory", "Supply activities");
        values.selectOption("csr.template", QString("PREZATCA-Code-Signing"), QString("Simulation"));
        // One character goes into each box: with "123456", box 2 gets "3" under the key otp_2.
        for (int box = 0; box < otp.size(); ++box)
            values.setText(zatca::otpBoxKey("otp", box), otp.mid(box, 1));
    }

    // Sorting by creation time puts the newest row last, which is why tests look at back(). A
    // table name cannot be a bound parameter, so it is joined into the text; the store id is
    // bound.
    std::vector<Json> rows(const char *table)
    {
        return backend.sql(std::string("SELECT * FROM ") + table + " WHERE store_id = ? ORDER BY created_at",
                           {member.storeId});
    }

    EinvoicingAuthoritySimulator authority;
};

// Before main, so every backend a test starts has the dispatchers.
inline const bool zatcaFunctionHooksInstalled = ZatcaFunctionScript::installed();

} // namespace orvek::test
