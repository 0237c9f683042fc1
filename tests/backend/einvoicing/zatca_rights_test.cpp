// Who may read and register the store's e-invoicing: a role with neither
// right, with the view right, and with the right to configure.
#include "einvoicing_fixture.h"

#include "support/signin_seed.h"

#include <gtest/gtest.h>

using namespace orvek::test;
using Json = nlohmann::ordered_json;

namespace {

// Declares nothing of its own; it gives these tests their own suite name on top of the shared
// fixture.
class ZatcaRights : public EinvoicingFixture
{
};

// Each case makes a member whose role holds just the listed rights, sends the same four requests
// as that member, and compares the four statuses with the row's numbers. A 403 must also carry the
// right code and wording.
TEST_F(ZatcaRights, ViewReadsConfigureRegisters)
{
    enum Action { Fields, Onboard, ConfigRead, TableWrite };
    struct Case
    {
        const char *role;
        // The complete set of rights given to the role, so a right left out here is one the member
        // lacks.
        std::vector<std::string> granted;
        // Expected HTTP statuses. A 403 here also switches on the checks of the refusal's body
        // below.
        int fields, onboard, configRead, tableWrite;
    };
    // "none" still holds a selling right, so its refusals come from lacking these two rights, not
    // from an empty role. "configure" is granted without "view" yet expects 200 on both reads, so
    // configuring includes viewing. Its table write expects 201 because a row is created.
    const Case cases[] = {
        {"none", {"pos.sale"}, 403, 403, 403, 403},
        {"view", {"integration.zatca.view"}, 200, 403, 200, 403},
        {"configure", {"integration.zatca.configure"}, 200, 200, 200, 201},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role);
        // A new role and member for each case, so rights from an earlier row cannot carry over.
        const auto member = backend.addMember(shop, makeRole(backend, shop.storeId, c.granted));
        const auto client = backend.clientFor(member);
        const HttpResult fields = client->get("/functions/v1/zatca_get_csr_fields");
        const HttpResult onboarded = onboard(formValues(), client.get());
        const HttpResult read = client->get("/rest/v1/zatca_store_config?select=*");
        const HttpResult written = client->post("/rest/v1/zatca_onboarding_events",
                                                Json{{"event_type", "error"}, {"message", "m"}, {"meta", Json::object()}},
                                                {{"Prefer", "return=representation"}});
        // Pairs each answer with its status; the pointers refer to the locals above, which outlive
        // the loop over them.
        const std::pair<const HttpResult *, int> expected[] = {
            {&fields, c.fields}, {&onboarded, c.onboard}, {&read, c.configRead}, {&written, c.tableWrite}};
        for (const auto &[result, status] : expected) {
            EXPECT_EQ(result->status, status) << result->body.toStdString();
            if (status == 403) {
                // 42501 is PostgreSQL's code for insufficient privilege.
                EXPECT_EQ(result->json()["code"], "42501");
                // Lowercased so that the search below also catches "Unauthorized".
                const std::string message = QString::fromStdString(result->json()["message"].get<std::string>())
                                                .toLower()
                                                .toStdString();
                EXPECT_EQ(message.find("401"), std::string::npos);
                EXPECT_EQ(message.find("unauthorized"), std::string::npos);
            }
        }
    }
    // Only the member allowed to configure reached the authority.
    EXPECT_EQ(authority.requests().size(), 1);
}

// The view right holds however the tables are reached: embedded in a read of a
// table every member reads, at any depth, they are refused to a role without it.
TEST_F(ZatcaRights, EmbedsInReadableTablesNeedTheViewRightToo)
{
    // The third read starts from store_settings, so without a row there it would have nothing to
    // embed under.
    backend.sql("INSERT INTO store_settings (id, store_id, metadata) VALUES (lower(hex(randomblob(16))), ?, '{}')",
                {shop.storeId});
    // Each protected table gets its own marker text, so a body containing it shows which table was
    // reached.
    backend.sql("INSERT INTO zatca_store_config (store_id, vat_number) VALUES (?, 'VAT-EMBEDDED')", {shop.storeId});
    backend.sql("INSERT INTO zatca_store_csr_data (store_id, status) VALUES (?, 'CSR-EMBEDDED')", {shop.storeId});
    backend.sql("INSERT INTO zatca_onboarding_events (id, store_id, message) VALUES (lower(hex(randomblob(16))), ?, "
                "'EVENT-EMBEDDED')",
                {shop.storeId});
    struct Read
    {
        const char *name;
        const char *path;
        const char *secret;
    };
    const Read reads[] = {
        {"configuration under the store", "/rest/v1/stores?select=id,zatca_store_config(vat_number)", "VAT-EMBEDDED"},
        {"events under the store", "/rest/v1/stores?select=id,zatca_onboarding_events(message)", "EVENT-EMBEDDED"},
        {"form data two levels down", "/rest/v1/store_settings?select=id,stores(id,zatca_store_csr_data(status))",
         "CSR-EMBEDDED"},
    };
    const struct
    {
        const char *role;
        // The first role may view store settings, so its refusal there is owed to the embedded
        // table.
        std::vector<std::string> granted;
        bool reads;
    } roles[] = {{"without the view right", {"pos.sale", "store.settings.view"}, false},
                 {"with the view right", {"integration.zatca.view"}, true}};
    for (const auto &role : roles) {
        const auto member = backend.addMember(shop, makeRole(backend, shop.storeId, role.granted));
        const auto client = backend.clientFor(member);
        for (const Read &read : reads) {
            SCOPED_TRACE(std::string(role.role) + ": " + read.name);
            const HttpResult answer = client->get(read.path);
            // Checked both ways: the permitted role must see the marker, which proves the seeded
            // row is reachable and that its absence for the other role means something.
            EXPECT_EQ(answer.body.contains(read.secret), role.reads) << answer.body.toStdString();
            if (role.reads) {
                EXPECT_EQ(answer.status, 200);
            } else {
                // A 200 that silently left out the embedded rows would fail here: the whole read
                // must be refused.
                EXPECT_EQ(answer.status, 403);
                EXPECT_EQ(answer.json()["code"], "42501");
            }
        }
    }
}

} // namespace
