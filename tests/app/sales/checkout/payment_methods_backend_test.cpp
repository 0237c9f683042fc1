// The store's payment methods read from a real local backend through the
// client, then sorted for the tiles; no store id, no call.
#include "core/storages/secure_storage.h"
#include "sales/screens/billing/services/payment_method_services.h"
#include "platform/backend_client/backend_client.h"
#include "support/member_session.h"
#include "platform/backend_client/backend_session.h"
#include "support/await_task.h"
#include "support/secure_store_fixture.h"
#include "support/test_backend.h"

using namespace orvek;
using namespace orvek::test;

namespace {

// Each test runs against its own local backend holding one store and one member. Set-up points the
// shared client at that backend and hands it the member's refresh token, and the rows a test
// offers are then read back through the service. The fetch gives no value until openMemberSession
// has run, so the order of those calls matters.
class PaymentMethodsAgainstBackend : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        member = backend.createStoreWithMember("Corner Shop");
        client = &BackendClient::initialize(backend.url().toString(), backend.anonKey());
        awaitTask(client->auth().setSession(QString::fromStdString(member.refreshToken)));
    }

    // The method's id is looked up in payment_methods_master by code, so a code missing there
    // inserts no row and raises no error here. A null order is stored as NULL.
    void offer(const std::string &code, Json order, bool refund)
    {
        backend.sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order, enabled_for_refund) "
                    "SELECT ?, ?, id, ?, ? FROM payment_methods_master WHERE code = ?",
                    {"row-" + code, member.storeId, order, refund ? 1 : 0, code});
    }

    static QStringList codes(const QList<StorePaymentMethodModel> &methods)
    {
        QStringList out;
        for (const auto &m : methods)
            out << m.code.value_or(QString());
        return out;
    }

    orvek::test::TestBackend backend;
    orvek::test::TestBackend::Member member;
    BackendClient *client = nullptr;
};

TEST_F(PaymentMethodsAgainstBackend, LoadsSaleAndRefundMethods)
{
    // Offered out of display order, so the expected list can't simply be the order of insertion.
    offer("upi", 2, true);
    offer("card", nullptr, true);
    offer("cash", 1, true);
    offer("points", 3, false);
    PaymentMethodServices service(*client);

    EXPECT_FALSE(awaitTask(service.fetchPaymentMethods(false)).has_value()) << "nobody signed in yet";

    openMemberSession(*client, member, true);
    auto sale = awaitTask(service.fetchPaymentMethods(false));
    ASSERT_TRUE(sale.has_value());
    sortByDisplayOrder(*sale);
    // Orders 1, 2 and 3 come first; card, whose order is null, sorts last.
    EXPECT_EQ(codes(*sale), (QStringList{"cash", "upi", "points", "card"}));
    EXPECT_EQ((*sale)[0].collectedFields().size(), 2) << "cash collects the tendered amount and the change";

    const auto refund = awaitTask(service.fetchPaymentMethods(true));
    ASSERT_TRUE(refund.has_value());
    // Points was offered with refund off, so it drops out.
    EXPECT_EQ(codes(*refund), (QStringList{"cash", "upi", "card"}));
}

} // namespace
