// The cash close, cash drawers and purge screens shown over a real local
// backend: what they show for a sequence with three declared methods (a
// difference of each colour), the drawers list and the purge choices. With
// ORVEK_SCREENSHOT_DIR set under a real display, each is kept as a picture.
#include "../storeadmin/admin_view_fixture.h"

#include "core/translations/app_translations.h"
#include "cash/screens/cash_drawers/controllers/cash_drawers_controller.h"
#include "cash/screens/closecash/controllers/closecash_controller.h"
#include "sales/screens/delete_transactions/controllers/delete_transactions_controller.h"
#include "support/cash_seed.h"
#include "support/test_http.h"

#include <QJSValue>

#include <map>

namespace orvek::test {
namespace {

// Drives the cash close, drawers and purge screens through their controllers and reads the outcome
// back from items found by object name. Each test starts from a store set up for cash and from
// English texts, because the checks compare literal wording. After a setter, host.settle() lets
// the view catch up before anything is read. The close test keeps one controller through a chain
// of declarations, so its steps build on each other: matching, over and short amounts first, then
// a negative one, its correction, and last an empty one that stops the close.
class CashCloseViews : public AdminViewFixture
{
protected:
    // The base set-up runs first, as the lines after it use its backend and member.
    void SetUp() override
    {
        AdminViewFixture::SetUp();
        setUpStoreForCash(backend, member.storeId);
        AppTranslations::instance().setLanguage(QStringLiteral("en")); // as start-up does before any view
    }

    void TearDown() override
    {
        // English again, as the process started: suites after this one in the same
        // process read the English texts.
        AppTranslations::instance().setLanguage(QStringLiteral("en"));
        AdminViewFixture::TearDown();
    }

    bool show(const char *file, QObject *controller)
    {
        const bool ok = host.show(QString::fromLatin1(file), {{"controller", QVariant::fromValue(controller)}});
        EXPECT_TRUE(ok) << host.error.toStdString();
        host.settle();
        return ok;
    }

    QString textOf(const char *name)
    {
        const auto items = itemsNamed(name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.first()->property("text").toString();
    }

    // The texts of a row of the summary's cards.
    QStringList cellsOf(const char *name)
    {
        const auto items = itemsNamed(name);
        if (items.isEmpty())
            return {QStringLiteral("<none>")};
        // A JavaScript array from QML can arrive wrapped in a QJSValue; it is unwrapped to a plain
        // QVariant first, while a list that is already plain passes through unchanged.
        const QVariant texts = items.first()->property("texts");
        return (texts.canConvert<QJSValue>() ? texts.value<QJSValue>().toVariant() : texts).toStringList();
    }
};

TEST_F(CashCloseViews, TheCloseShowsEachMethodsDifferenceInItsColour)
{
    // Opens all of the store's payment methods to a declared amount, since the three differences
    // below need cash, card and UPI declared.
    backend.sql("UPDATE store_payment_methods SET allow_declare = 1 WHERE store_id = ?", {member.storeId});
    auto http = backend.clientFor(member);
    // The summary is asked for without a sequence id, and its answer names the sequence the seeded
    // bills must belong to.
    const std::string sequence =
        http->post("/rest/v1/rpc/rpc_cash_sequence_summary", Json{{"p_sequence_id", nullptr}}).json()["sequence_id"];
    // Three bills with four payments, as the first is paid partly in cash and partly by card. That
    // leaves 30.30 in cash, 5.00 by card and 7.50 by UPI.
    seedCashBill(backend, member.storeId, sequence, {cashPaid(10.10), cardPaid(5.0)});
    seedCashBill(backend, member.storeId, sequence, {cashPaid(20.20)});
    seedCashBill(backend, member.storeId, sequence, {{kUpiMethod, "upi", "UPI", 7.5}});

    ClosecashController controller(*client, ClosecashController::Options{"en_US"});
    awaitTask(controller.load());
    ASSERT_TRUE(show("cash/screens/closecash/views/ClosecashView.qml", &controller));
    controller.setDeclaration(QString::fromLatin1(kCashMethod), QStringLiteral("30.30")); // matches 10.10 + 20.20
    controller.setDeclaration(QString::fromLatin1(kCardMethod), QStringLiteral("6.00"));  // over
    controller.setDeclaration(QString::fromLatin1(kUpiMethod), QStringLiteral("7.00"));   // short
    host.settle();

    EXPECT_EQ(textOf("drawerName"), QStringLiteral("Main Drawer"));
    // The summary's figures, shown from whole cents: 10.10 + 5.00 + 20.20 + 7.50.
    for (const char *row : {"salesTotals", "paymentTotals"}) {
        SCOPED_TRACE(row);
        const QStringList cells = cellsOf(row);
        // Has to stop the test on a wrong size, because the cells are read by index next.
        ASSERT_EQ(cells.size(), 3);
        // Sales count bills and payments count the parts they were paid in, hence 3 against 4 for
        // the same total.
        EXPECT_EQ(cells[1], row == std::string("salesTotals") ? QStringLiteral("3") : QStringLiteral("4"));
        EXPECT_TRUE(cells[2].endsWith(QStringLiteral("42.80"))) << cells[2].toStdString();
    }
    EXPECT_EQ(textOf("sequenceChip"), QStringLiteral("1"));
    // A missing item gives an invalid colour, which equals none of those expected.
    const auto colourOf = [&](const char *key) {
        const auto items = itemsNamed(("difference_" + std::string(key)).c_str());
        return items.isEmpty() ? QColor() : items.first()->property("color").value<QColor>();
    };
    // Cash differs by 30.30 - 30.30 = 0, card by 6.00 - 5.00 = +1.00 and UPI by 7.00 - 7.50 =
    // -0.50: green, orange and red.
    EXPECT_EQ(colourOf(kCashMethod), QColor("#2E7D32"));
    EXPECT_EQ(colourOf(kCardMethod), QColor("#EF6C00"));
    EXPECT_EQ(colourOf(kUpiMethod), QColor("#C62828"));
    EXPECT_TRUE(shown("closeButton"));
    EXPECT_TRUE(itemsNamed("printButton").first()->isEnabled());
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
    keepScreenshot(QStringLiteral("closecash"));
    if (QObject *scroller = host.view->findChild<QObject *>(QStringLiteral("closecashScroll"))) {
        // The furthest the content can scroll. With a content height of 1200 and a view of 800
        // this is 400; content of 600 would give -200, which is raised to 0 below.
        const qreal bottom = scroller->property("contentHeight").toReal() - scroller->property("height").toReal();
        scroller->setProperty("contentY", std::max<qreal>(0, bottom));
        host.settle();
        keepScreenshot(QStringLiteral("closecash-declaration"));
    }

    // A negative amount is refused under its field as it is typed, before any close
    // is asked for; the rows under it stay where they were.
    const auto topOf = [&](const char *key) {
        const auto items = itemsNamed(("declaration_" + std::string(key)).c_str());
        return items.isEmpty() ? -1.0 : items.first()->mapToScene(QPointF(0, 0)).y();
    };
    // Scene positions move with scrolling, so they are taken after the scroll above, and nothing
    // may scroll until they are compared.
    std::map<std::string, qreal> tops;
    for (const char *key : {kCashMethod, kCardMethod, kUpiMethod})
        tops[key] = topOf(key);
    controller.setDeclaration(QString::fromLatin1(kCardMethod), QStringLiteral("-5"));
    host.settle();
    const std::string cardMessage = std::string("declarationMessage_") + kCardMethod;
    EXPECT_EQ(textOf(cardMessage.c_str()), QStringLiteral("Cannot be negative"));
    EXPECT_TRUE(shown(cardMessage.c_str()));
    // The message comes from typing alone; validated() turns true only once close() has been
    // called, as checked further down.
    EXPECT_FALSE(controller.declarations()->validated());
    for (const char *key : {kCashMethod, kCardMethod, kUpiMethod})
        EXPECT_EQ(topOf(key), tops[key]) << key;
    keepScreenshot(QStringLiteral("closecash-negative-refused"));
    controller.setDeclaration(QString::fromLatin1(kCardMethod), QStringLiteral("6.00"));
    host.settle();
    EXPECT_FALSE(shown(cardMessage.c_str()));

    // A field left empty blocks the close with its message.
    controller.setDeclaration(QString::fromLatin1(kUpiMethod), QString());
    // An empty amount is not taken as zero: close() marks the declarations as validated but leaves
    // the sheet open.
    controller.close();
    host.settle();
    EXPECT_TRUE(controller.declarations()->validated());
    EXPECT_TRUE(controller.latestOpenSheet()->closedAt == std::nullopt) << "nothing was closed";
}

TEST_F(CashCloseViews, DrawersAndPurgeScreensShowTheirChoices)
{
    // A second, inactive drawer, stored before the fetch so that the list has it.
    backend.sql("INSERT INTO cash_drawers (id, store_id, name, is_active, created_at) VALUES (?, ?, 'Back', 0, ?)",
                {backend::schema::newUuid(), member.storeId, "2030-01-01T00:00:00.000+00:00"});
    CashDrawersController drawers(*client);
    awaitTask(drawers.fetchDrawers());
    ASSERT_TRUE(show("cash/screens/cash_drawers/views/CashDrawersView.qml", &drawers));
    EXPECT_TRUE(shown("drawerList"));
    EXPECT_FALSE(shown("emptyDrawers"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
    keepScreenshot(QStringLiteral("cash-drawers"));

    DeleteTransactionsController purge(*client);
    ASSERT_TRUE(show("sales/screens/delete_transactions/views/DeleteTransactionsView.qml", &purge));
    EXPECT_TRUE(itemsNamed("continueButton").first()->isEnabled());
    // A range needs both dates: with only the start set the button is disabled, and the end date
    // enables it again.
    purge.setMode(static_cast<int>(DeleteMode::range));
    purge.setFromDate(QStringLiteral("2026-03-01"));
    host.settle();
    EXPECT_FALSE(itemsNamed("continueButton").first()->isEnabled()) << "a range needs its end";
    purge.setToDate(QStringLiteral("2026-04-01"));
    host.settle();
    EXPECT_TRUE(itemsNamed("continueButton").first()->isEnabled());
    EXPECT_EQ(textOf("rangeFromButton"), QStringLiteral("2026-03-01"));
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
    keepScreenshot(QStringLiteral("delete-transactions"));
}

} // namespace
} // namespace orvek::test
