#pragma once

// The order controller of a signed-in member against the local backend, with
// the store's payment methods offered and a route stack for the payment screen.
#include "../billing/billing_fixture.h"

#include "core/router.h"
#include "support/signed_in_member.h"

#include <QUuid>

namespace orvek::test {

class CheckoutFixture : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        Messenger::instance().setDialogAnswerer({});
        auto &router = Router::instance();
        router.setRoutes({RouteEntry{"/home", nullptr, "home.qml"}, RouteEntry{"/bills", nullptr, "bills.qml"},
                          RouteEntry{"/billing", nullptr, "billing.qml"}});
        router.offAll("/home");
        for (const char *code : {"cash", "card", "upi", "points", "credit"})
            offer(code);
        auto speaker = std::make_unique<ScriptedSoundPlayer>();
        sound = speaker.get();
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        options.player = std::move(speaker);
        billing = std::make_unique<BillingController>(std::move(options));
    }

    void TearDown() override
    {
        billing.reset();
        Router::instance().reset();
        QCoreApplication::processEvents();
        SignedInMemberFixture::TearDown();
    }

    // The store offers the catalogue method with this code, in the order offered.
    void offer(const std::string &code)
    {
        backend.sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order) "
                    "SELECT ?, ?, id, ? FROM payment_methods_master WHERE code = ?",
                    {"row-" + code, member.storeId, ++offered, code});
    }

    static ProductModel line(const char *name, double price, qint64 quantity = 1, double tax = 0.0)
    {
        ProductModel product;
        product.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        product.name = QString::fromUtf8(name);
        product.price = Money::ofDouble(price);
        product.tax = Money::ofDouble(tax);
        product.unit = ProductUnit::qty;
        product.quantity = Quantity::whole(quantity);
        product.metadata = Metadata{};
        product.lineId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return product;
    }

    // An order of one line at this price, its payment screen open and its methods loaded.
    void openPaymentFor(double due)
    {
        billing->loadOrderItems({line("Masala Tea", due)});
        awaitTask(billing->checkout()->open());
    }

    int methodIndex(const char *code) const
    {
        const auto &methods = billing->payment()->paymentMethods();
        for (int i = 0; i < methods.size(); ++i)
            if (methods[i].code == QString::fromLatin1(code))
                return i;
        return -1;
    }

    void tap(const char *code) { billing->payment()->tapPaymentMethod(methodIndex(code)); }

    bool paymentScreenOpen() const { return Router::instance().currentPath() == BillCheckout::paymentViewFile(); }

    QStringList toasts() const { return Messenger::instance().history(); }

    int64_t count(const char *table)
    {
        return backend.sql(std::string("SELECT COUNT(*) AS n FROM ") + table).front()["n"].get<int64_t>();
    }

    ScriptedSoundPlayer *sound = nullptr;
    std::unique_ptr<BillingController> billing;
    int offered = 0;
};

} // namespace orvek::test
