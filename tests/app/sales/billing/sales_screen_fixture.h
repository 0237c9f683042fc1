#pragma once

#include "app/sales/held_orders/held_orders_fixture.h"
#include "core/messenger.h"
#include "platform/backend_client/backend_client.h"
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek::test {

// The sales screen's order controller over a real local backend, signed in as a
// member of one store, with the catalogue given by the test.
class SalesScreenFixture : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        Messenger::instance().clearHistory();
        Messenger::instance().setDialogAnswerer({});
        billing = makeController();
    }
    void TearDown() override
    {
        billing.reset();
        Messenger::instance().setDialogAnswerer({});
        HeldOrdersFixture::TearDown();
    }

    // By default on the application's client.
    std::unique_ptr<BillingController> makeController(BackendClient *terminalClient = nullptr)
    {
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        options.client = terminalClient;
        auto controller = std::make_unique<BillingController>(std::move(options));
        controller->catalogue()->applyProducts(QList<ProductModel>{tea(), cake()});
        return controller;
    }

    // Another terminal of the same member: a session of its own, on the same backend.
    std::unique_ptr<BillingController> secondTerminal()
    {
        secondClient = std::make_unique<BackendClient>(backend.url().toString(), backend.anonKey());
        const auto session = backend.issueSession({member.userId, member.phone, member.memberId, member.storeId, ""});
        awaitTask(secondClient->auth().setSession(QString::fromStdString(session.refreshToken)));
        return makeController(secondClient.get());
    }

    static ProductModel tea(int quantity = 1)
    {
        return ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30.0}, {"barcode", "100"},
                                           {"active", true}, {"quantity", quantity}, {"line_id", "tea-line"}});
    }
    static ProductModel cake(int quantity = 1)
    {
        return ProductModel::fromJson(Json{{"id", "cake"}, {"name", "Cake"}, {"price", 80.0}, {"barcode", "200"},
                                           {"active", true}, {"quantity", quantity}, {"line_id", "cake-line"}});
    }

    // Waits until no auto-save is running or pending.
    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }

    void enter(int routeEntry, const QVariantMap &arguments, bool isBillingRoute = false)
    {
        awaitTask(billing->arguments()->applyRouteArguments(routeEntry, isBillingRoute, arguments));
        settle();
    }

    QStringList lineNames() const
    {
        QStringList names;
        for (const auto &line : billing->lines()->items())
            names.append(line.nameText());
        return names;
    }

    void answerDialogs(bool yes)
    {
        Messenger::instance().setDialogAnswerer([this, yes](const QString &, const QString &) {
            ++dialogsAsked;
            return yes;
        });
    }

    std::unique_ptr<BackendClient> secondClient; // outlives the terminals a test makes on it
    std::unique_ptr<BillingController> billing;
    int dialogsAsked = 0;
};

} // namespace orvek::test
