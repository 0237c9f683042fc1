// The payment screen is no named route, so the route smoke test never shows it:
// it is loaded here offscreen over an order with payment lines of every kind,
// as a sale and as a refund, and must not raise a single QML warning.
#include "core/router.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "support/orvek_qml_plugin.h"
#include "support/qml_view_host.h"
#include "support/signed_in_member.h"
#include "support/untranslated_texts.h"

#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

using namespace orvek;
using namespace orvek::test;

namespace {

class PaymentViewTest : public SignedInMemberFixture
{
protected:
    void SetUp() override
    {
        SignedInMemberFixture::SetUp();
        for (const char *code : {"cash", "card", "upi", "points"})
            backend.sql("INSERT INTO store_payment_methods (id, store_id, method_id, display_order) "
                        "SELECT ?, ?, id, ? FROM payment_methods_master WHERE code = ?",
                        {std::string("row-") + code, member.storeId, ++offered, code});
        Router::instance().setRoutes({RouteEntry{"/home", nullptr, "home.qml"}});
        Router::instance().offAll("/home");
        BillingController::Options options;
        // The store's owner at the counter: every right.
        options.allows = [](const QString &) { return true; };
        billing = std::make_unique<BillingController>(std::move(options));
    }

    void TearDown() override
    {
        host.close();
        billing.reset();
        Router::instance().reset();
        SignedInMemberFixture::TearDown();
    }

    void load(bool isRefund)
    {
        view = host.show(BillCheckout::paymentViewFile(),
                         {{QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(billing.get()))},
                          {QStringLiteral("isRefund"), isRefund}});
        ASSERT_NE(view, nullptr) << host.error.toStdString();
    }

    int methodIndex(const char *code) const
    {
        for (int i = 0; i < billing->payment()->paymentMethods().size(); ++i)
            if (billing->payment()->paymentMethods()[i].code == QString::fromLatin1(code))
                return i;
        return -1;
    }

    static ProductModel tea()
    {
        ProductModel line;
        line.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        line.name = QStringLiteral("Masala Tea");
        line.price = Money::fromCents(10000);
        line.tax = Money::fromCents(0);
        line.unit = ProductUnit::qty;
        line.quantity = Quantity::whole(1);
        line.metadata = Metadata{};
        return line;
    }

    QStringList problems() const { return host.problems(); }

    // Waits until the sheet's opening transition has run to its end.
    bool isOpened(QObject *sheet)
    {
        const bool opened = QTest::qWaitFor([sheet] { return sheet->property("opened").toBool(); }, 20000);
        host.settle();
        return opened;
    }

    QmlViewHost host;
    QQuickItem *view = nullptr;
    std::unique_ptr<BillingController> billing;
    int offered = 0;
};

TEST_F(PaymentViewTest, SaleScreenWithLinesOfEveryKindLoadsCleanly)
{
    billing->loadOrderItems({tea()});
    awaitTask(billing->checkout()->open());
    load(false);
    host.settle();
    billing->payment()->tapPaymentMethod(methodIndex("card"));
    billing->payment()->updatePaymentAmount(0, Money::fromCents(4000));
    billing->payment()->tapPaymentMethod(methodIndex("cash"));
    billing->payment()->updatePaymentAmount(1, Money::fromCents(7000));
    billing->payment()->tapPaymentMethod(methodIndex("upi")); // nothing left to pay: stays off
    EXPECT_FALSE(billing->payment()->validatePayments());     // the card's reference is empty
    host.settle();
    billing->payment()->removePaymentLine(0);
    billing->payment()->tapPaymentMethod(methodIndex("upi"));
    QObject *upiSheet = view->findChild<QObject *>(QStringLiteral("upiSheet"));
    ASSERT_NE(upiSheet, nullptr);
    QMetaObject::invokeMethod(upiSheet, "open");
    awaitTask(billing->payment()->prepareUpiSheet()); // no payee stored: the sheet asks for one
    ASSERT_TRUE(isOpened(upiSheet));
    awaitTask(SecureStorage::saveMerchantName("Corner Shop"));
    awaitTask(SecureStorage::saveUpiId("corner@upi"));
    awaitTask(billing->payment()->prepareUpiSheet()); // now with its QR code
    host.settle();
    EXPECT_EQ(billing->payment()->paymentLineCount(), 2);
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

// The catalogue names what a method collects in English; in Arabic the lines show the
// tables' labels by the method and the value's key, in the inputs and in what a
// refused save asks for alike.
TEST_F(PaymentViewTest, CollectedValuesAreLabelledInArabic)
{
    const ScreensInLanguage arabic(QStringLiteral("ar"));
    billing->loadOrderItems({tea()});
    awaitTask(billing->checkout()->open());
    load(false);
    billing->payment()->tapPaymentMethod(methodIndex("card"));
    billing->payment()->updatePaymentAmount(0, Money::fromCents(4000));
    billing->payment()->tapPaymentMethod(methodIndex("cash"));
    EXPECT_FALSE(billing->payment()->validatePayments()); // the card's reference is empty
    host.settle();
    const auto shows = [this](const QString &text) { return showsText(view, text); };
    EXPECT_TRUE(shows(trKey("payment_field_card_reference")));
    EXPECT_TRUE(shows(trKey("payment_field_card_card_last4")));
    EXPECT_TRUE(shows(trKey("payment_field_cash_change_amount")));
    EXPECT_TRUE(shows(trKey("payment_field_card_reference") + u' ' + trKey("is_required")));
    const QStringList english = untranslatedTextsShown(view, arabic.faults);
    host.close();
    EXPECT_TRUE(english.isEmpty()) << english.join('\n').toStdString();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

TEST_F(PaymentViewTest, RefundScreenLoadsCleanly)
{
    load(true);
    host.settle();
    QObject *reasons = view->findChild<QObject *>(QStringLiteral("refundReasonSheet"));
    ASSERT_NE(reasons, nullptr);
    QMetaObject::invokeMethod(reasons, "open");
    ASSERT_TRUE(isOpened(reasons));
    billing->payment()->setRefundReason(billing->payment()->refundReasons().value(0));
    host.settle();
    EXPECT_TRUE(problems().isEmpty()) << problems().join('\n').toStdString();
}

} // namespace
