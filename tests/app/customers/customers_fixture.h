#pragma once

#include "app/sales/billing/billing_fixture.h"
#include "app/sales/held_orders/held_orders_fixture.h"

namespace orvek::test {

// A signed-in member of one store against a real local backend, with helpers to
// seed the store's customers and memberships and an order controller whose
// speaker is scripted.
class CustomersFixture : public HeldOrdersFixture
{
protected:
    void SetUp() override
    {
        HeldOrdersFixture::SetUp();
        Messenger::instance().clearHistory();
        Messenger::instance().setSheetAnswerer({});
    }

    void TearDown() override
    {
        billing.reset();
        Messenger::instance().setSheetAnswerer({});
        HeldOrdersFixture::TearDown();
    }

    // Rows written as the member, each given the store's id; the stored rows come back.
    Json insert(const char *table, Json rows)
    {
        for (auto &row : rows)
            row["store_id"] = member.storeId;
        return awaitTask(client->from(QString::fromLatin1(table)).insert(rows).select().execute());
    }

    QString addCustomer(Json row)
    {
        const Json stored = insert("customers", Json::array({std::move(row)}));
        return QString::fromStdString(stored[0]["id"].get<std::string>());
    }

    qint64 customerCount()
    {
        return backend.sql("SELECT COUNT(*) AS n FROM customers").front()["n"].get<qint64>();
    }

    BillingController &makeBilling()
    {
        auto speaker = std::make_unique<ScriptedSoundPlayer>();
        sound = speaker.get();
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.reads = CatalogueReads{};
        options.player = std::move(speaker);
        billing = std::make_unique<BillingController>(std::move(options));
        return *billing;
    }

    QStringList toasts() const { return Messenger::instance().history(); }

    std::unique_ptr<BillingController> billing;
    ScriptedSoundPlayer *sound = nullptr;
};

} // namespace orvek::test
