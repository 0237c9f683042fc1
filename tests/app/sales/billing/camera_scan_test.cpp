// F1 on the sales screen, against a real local backend: the camera scanner opens, and
// what it reads goes where the cashier means it to. A member code attaches that member,
// digits add the product with that code (on a refund: pick the sold line), anything
// else is dropped; the entry is empty afterwards.
#include "app/customers/customers_fixture.h"

#include <QSignalSpy>
#include <optional>

using namespace orvek;
using namespace orvek::test;

namespace camera_scan_test {

const QString scannerView = QStringLiteral("widgets/QRScannerView.qml");

class CameraScan : public CustomersFixture
{
protected:
    void SetUp() override
    {
        CustomersFixture::SetUp();
        asha = addCustomer({{"name", "Asha"}});
        insert("loyalty_memberships",
               Json::array({{{"customer_id", asha.toStdString()}, {"member_code", "C0042"}, {"status", "active"}}}));
    }

    // An order whose catalogue holds tea (code 12345), and a scanner that reads `text`,
    // or that the cashier leaves with the back button (nothing).
    BillingController &orderScanning(std::optional<QString> text)
    {
        Messenger::instance().setSheetAnswerer([this, text](const QString &file, const QVariantMap &) {
            opened << file;
            return text ? QVariant(*text) : QVariant();
        });
        BillingController &order = makeBilling();
        order.catalogue()->applyProducts(QList<ProductModel>{ProductModel::fromJson(
            Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30.0}, {"barcode", "12345"}, {"active", true}})});
        return order;
    }

    static QStringList lineNames(const BillingController &order)
    {
        QStringList names;
        for (const auto &line : order.lines()->items())
            names << line.nameText();
        return names;
    }

    void settle()
    {
        auto &saver = billing->held()->saver();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !saver.isAutoSaving() && !saver.isSaving(); }, 20000));
    }

    QString asha;
    QStringList opened;
};

TEST_F(CameraScan, WhatIsReadGoesWhereTheCashierMeansIt)
{
    struct Case
    {
        const char *name;
        std::optional<QString> scanned; // nothing: the cashier went back
        QStringList lines;
        bool memberAttached;
        QStringList toasts;
    };
    const QString notFound = QStringLiteral("Product not found");
    const Case cases[] = {
        {"memberCode", QStringLiteral("C0042"), {}, true, {QStringLiteral("Asha selected")}},
        {"memberCodeWithBlanksAround", QStringLiteral("  C0042\n"), {}, true, {QStringLiteral("Asha selected")}},
        {"unknownMemberCode", QStringLiteral("C9999"), {}, false, {QStringLiteral("Membership not found")}},
        {"productCode", QStringLiteral("12345"), {QStringLiteral("Tea")}, false, {}},
        {"unknownProductCode", QStringLiteral("99999"), {}, false, {notFound}},
        {"lowerCaseCIsNoMemberCode", QStringLiteral("c0042"), {}, false, {}},
        {"textOfAnotherKind", QStringLiteral("AB-12"), {}, false, {}},
        {"addressOfAWebPage", QStringLiteral("https://example.com/menu?table=4"), {}, false, {}},
        {"digitsOfAnotherScript", QStringLiteral("\u0661\u0662\u0663\u0664\u0665"), {}, false, {}},
        {"digitsAndASign", QStringLiteral("12345-1"), {}, false, {}},
        {"nothingRead", QString(), {}, false, {}},
        {"backWithoutAScan", std::nullopt, {}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messenger::instance().clearHistory();
        opened.clear();
        BillingController &order = orderScanning(c.scanned);
        awaitTask(order.keypad()->scanQRCode());
        EXPECT_EQ(opened, QStringList{scannerView});
        EXPECT_EQ(lineNames(order), c.lines);
        EXPECT_EQ(order.customer()->customerId(), c.memberAttached ? asha : QString());
        EXPECT_EQ(Messenger::instance().history(), c.toasts);
        EXPECT_EQ(order.keypad()->inputValue(), QString());
        EXPECT_EQ(order.keypad()->displayValue(), QString());
        settle();
    }
}

TEST_F(CameraScan, DigitsOnARefundPickTheSoldLineInsteadOfSellingMore)
{
    BillingController &order = orderScanning(QStringLiteral("12345"));
    order.loadOrderItems({ProductModel::fromJson(Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30.0}, {"barcode", "12345"},
                                                      {"quantity", 2}, {"line_id", "sold-tea"}})});
    order.context()->setRefund(true);
    awaitTask(order.keypad()->scanQRCode());
    EXPECT_EQ(lineNames(order), QStringList{QStringLiteral("Tea")});
    ASSERT_EQ(order.refund()->refundItems().size(), 1);
    EXPECT_EQ(order.refund()->refundItems().front().lineIdText(), QStringLiteral("sold-tea"));
}

TEST_F(CameraScan, F1OpensOneScannerAtATime)
{
    BillingController &order = makeBilling();
    order.catalogue()->applyProducts(QList<ProductModel>{ProductModel::fromJson(
        Json{{"id", "tea"}, {"name", "Tea"}, {"price", 30.0}, {"barcode", "12345"}, {"active", true}})});
    // The scanner stays open until the test closes it, as a person would.
    QSignalSpy sheets(&Messenger::instance(), &Messenger::sheetRequested);
    const auto pressF1 = [&order] { return order.keypad()->handleHardwareKey(Qt::Key_F1, QString(), Qt::NoModifier); };

    EXPECT_TRUE(pressF1());
    EXPECT_TRUE(pressF1()); // taken, but the open scanner is the one that counts
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheets.isEmpty(); }, 20000));
    EXPECT_TRUE(sheets[0][1].toString().endsWith(scannerView)) << qPrintable(sheets[0][1].toString());
    Messenger::instance().closeSheet(sheets[0][0].toInt(), QStringLiteral("12345"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.lines()->items().size() == 1; }, 20000));
    EXPECT_EQ(lineNames(order), QStringList{QStringLiteral("Tea")});
    // By now a second scanner would have been asked for long since.
    ASSERT_EQ(sheets.size(), 1);

    // Closed, it opens again, and going back leaves the order as it was.
    EXPECT_TRUE(pressF1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheets.size() == 2; }, 20000));
    Messenger::instance().closeSheet(sheets[1][0].toInt());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !order.keypad()->isScanning(); }, 20000));
    EXPECT_TRUE(order.lines()->items().size() == 1);
    EXPECT_TRUE(pressF1());
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheets.size() == 3; }, 20000));
    Messenger::instance().closeSheet(sheets[2][0].toInt(), QStringLiteral("12345"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.lines()->items().value(0).currentQuantity() == Quantity::whole(2); },
                                20000));
    EXPECT_EQ(order.lines()->items().size(), 1);
    settle();
}

} // namespace camera_scan_test
