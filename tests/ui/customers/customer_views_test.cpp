// The customer screens with real data from a real local backend: the list's
// buttons follow the member's grants, the editor shows both tabs, the
// histories show their rows and their failure; none raises a QML warning.
// With ORVEK_SCREENSHOT_DIR set (a run under a real display) each screen is
// kept as a picture, wide and narrow.
#include "core/registry.h"
#include "core/router.h"
#include "customers/screens/create_customer/controllers/create_customer_controller.h"
#include "sales/screens/customer_bills_history/controllers/customer_bills_history_controller.h"
#include "customers/screens/customers/controllers/customers_controller.h"
#include "sales/screens/loyalty_history/controllers/loyalty_history_controller.h"
#include "support/granted_member.h"
#include "support/offered_as_granted.h"
#include "support/qml_view_host.h"
#include "support/signed_in_member.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QUuid>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Shows customer screens for a signed-in member whose grants each test picks. Data is put into the
// backend first, then a controller is made on the client and given to the view. A controller is a
// local of its test, so host.close() has to come before it goes out of scope.
class CustomerViews : public SignedInMemberFixture
{
protected:
    // The view goes first, while what it uses still exists. The registry outlives the test, so
    // this sign-in's permission controller is taken out rather than left to the next test.
    void TearDown() override
    {
        host.close();
        ControllerRegistry::instance().remove<PermissionController>();
        SignedInMemberFixture::TearDown();
    }

    void signInGranted(const std::vector<std::string> &granted)
    {
        // The qualified name is needed: inside the class the plain one finds this method and hides
        // the free function.
        orvek::test::signInGranted(backend, *client, member, granted);
    }

    QList<QQuickItem *> itemsNamed(const char *name) { return host.itemsNamed(QString::fromLatin1(name)); }
    bool shown(const char *name) { return host.shown(QString::fromLatin1(name)); }
    // Compares what the named items offer with what is expected, using the notes on screen and the
    // text the session gives for the missing right `code`. The name is added to the result because
    // several buttons are checked in a row.
    testing::AssertionResult offeredAsGranted(const char *name, const char *code, bool granted)
    {
        return test::offeredAsGranted(itemsNamed(name), itemsNamed("missingRightNote"),
                                      Session::of(*client)->missingRight(QString::fromLatin1(code)), granted)
               << " (" << name << ")";
    }

    // Both window sizes, each kept as a picture when asked for.
    void keepScreenshots(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // The theme becomes part of the file name, as in "customers-1280x800-light.png", so
        // pictures of a dark run do not overwrite the light ones.
        const QString theme = qEnvironmentVariable("QT_QUICK_CONTROLS_MATERIAL_THEME", QStringLiteral("light"));
        for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
            host.window.resize(size);
            host.view->setSize(size);
            host.settle();
            QTest::qWait(50); // a frame at the new size; only for the picture
            host.window.grabWindow().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                              .arg(folder, name)
                                              .arg(size.width())
                                              .arg(size.height())
                                              .arg(theme.toLower()));
        }
        // Leaves one fixed size behind, so checks after the pictures do not run at whichever size
        // came last.
        host.window.resize(480, 800);
        host.view->setSize(QSize(480, 800));
    }

    // Inserts through the client and so under the current session's rights: call it before signing
    // in with grants that lack "customer.create". The store is filled in here, and the id comes
    // from the row the backend returns.
    QString addCustomer(Json row)
    {
        row["store_id"] = member.storeId;
        const Json stored = awaitTask(client->from(QStringLiteral("customers")).insert(Json::array({row})).select().execute());
        return QString::fromStdString(stored[0]["id"].get<std::string>());
    }

    // Collects QML problems over all the views it shows, so one check at the end of a test covers
    // each of them.
    QmlViewHost host;
};

// The customers are added once, before the loop narrows the grants. Each case then signs in anew,
// builds its own controller and view, and compares three buttons with what the role allows.
TEST_F(CustomerViews, TheListsButtonsFollowTheGrants)
{
    addCustomer({{"name", "Asha Rao"}, {"phone", "+919876543210"}, {"email", "asha@example.com"}});
    addCustomer({{"name", nullptr}, {"phone", "+919800000002"}}); // a blank name is refused: no name is null
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        // Whether each button is expected to be usable; a false still expects it on screen, with
        // its note.
        bool add, edit, remove;
    };
    const Case cases[] = {
        {"view only", {"customer.view"}, false, false, false},
        {"create", {"customer.view", "customer.create"}, true, false, false},
        {"edit", {"customer.view", "customer.edit"}, false, true, false},
        {"everything", {"customer.view", "customer.create", "customer.edit", "customer.delete"}, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        CustomersController controller{CustomerService(*client)};
        ASSERT_TRUE(host.show("customers/screens/customers/views/CustomersView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        // Cards arrive once the backend has answered. The customer without a name has to get a
        // card too, hence two.
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("customerCard").size() == 2; }));
        // What the role does not allow stays on screen, greyed, with the right it needs.
        EXPECT_TRUE(offeredAsGranted("addCustomerButton", "customer.create", c.add));
        EXPECT_TRUE(offeredAsGranted("editButton", "customer.edit", c.edit));
        EXPECT_TRUE(offeredAsGranted("deleteButton", "customer.delete", c.remove));
        // One set of pictures is enough, taken where no button is greyed.
        if (c.add && c.edit && c.remove)
            keepScreenshots(QStringLiteral("customers"));
        host.close();
        // Takes out this case's permission controller, so the next sign-in does not meet the
        // grants of the role before it.
        ControllerRegistry::instance().remove<PermissionController>();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The edit button stands on the card, whose own tap opens the editor too: a press of
// the button opens one editor, not one for the button and one for the card under it.
TEST_F(CustomerViews, TheEditButtonOpensOneEditor)
{
    addCustomer({{"name", "Asha Rao"}, {"phone", "+919876543210"}});
    signInGranted({"customer.view", "customer.edit"});
    CustomersController controller{CustomerService(*client)};
    ASSERT_TRUE(host.show("customers/screens/customers/views/CustomersView.qml", {{"controller", QVariant::fromValue(&controller)}}))
        << host.error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("customerCard").size() == 1; }));
    host.settle();
    // The editor's route is not set up here: each opening is refused as unknown, and counted.
    QSignalSpy openings(&Router::instance(), &Router::unknownRoute);
    QQuickItem *edit = itemsNamed("editButton").first();
    // A real click at the button's centre, sent through the window. Emitting "clicked" would
    // bypass the card underneath and could not show whether the press reaches it as well.
    QTest::mouseClick(&host.window, Qt::LeftButton, {},
                      edit->mapToScene(QPointF(edit->width() / 2, edit->height() / 2)).toPoint());
    host.settle();
    EXPECT_EQ(openings.count(), 1);
    host.close();
}

// Follows one customer through four views: with the edit right, with the view right alone, with an
// earning rule in the store, and as a new customer not yet saved.
TEST_F(CustomerViews, TheEditorWithItsLoyaltyTab)
{
    // The customer is added by the owner: an editor without "customer.create" may not.
    const QString id = addCustomer({{"name", "Asha Rao"}, {"phone", "+919876543210"}, {"email", "asha@example.com"},
                                    {"notes", "Prefers masala tea"}});
    signInGranted({"customer.view", "customer.edit"});
    // Written straight to the database, so the member's grants play no part. Balance and lifetime
    // points differ, 120 and 300, so that showing the wrong one is noticed.
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, points_balance, "
                "lifetime_points, joined_at, last_activity_at, created_at) VALUES ('m-1', ?, ?, 'GOLD-7', 120, 300, "
                "'2026-01-05T10:00:00.000+00:00', '2026-03-05T10:00:00.000+00:00', '2026-01-05T10:00:00.000+00:00')",
                {member.storeId, id.toStdString()});
    const auto rows = awaitTask(CustomerService(*client).getCustomerDetailsById(id));
    CreateCustomerController controller(*client, QVariant::fromValue(rows->first()));
    controller.onInit();
    // Waits for the membership before the view is shown, so the checks below do not race the
    // loading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.hasMembership() && !controller.isLoading(); }));
    ASSERT_TRUE(host.show("customers/screens/create_customer/views/CreateCustomerView.qml",
                          {{"controller", QVariant::fromValue(&controller)}}))
        << host.error.toStdString();
    host.settle();
    EXPECT_TRUE(shown("tabs"));
    EXPECT_TRUE(itemsNamed("saveButton").first()->property("enabled").toBool());
    keepScreenshots(QStringLiteral("editor-details"));
    // Index 1 is the loyalty tab. Setting it from code spares the test from finding the tab on
    // screen.
    itemsNamed("tabs").first()->setProperty("currentIndex", 1);
    host.settle();
    EXPECT_EQ(itemsNamed("pointsBalance").first()->property("text").toString(), QStringLiteral("120"));
    // The store has no earning rule: the balance is said to stay as it is.
    EXPECT_TRUE(shown("membershipEarnNotice"));
    keepScreenshots(QStringLiteral("editor-loyalty"));
    host.close();

    // Without "customer.edit" the customer can be read, not saved.
    ControllerRegistry::instance().remove<PermissionController>();
    // The controller stays the same and only the sign-in and the view are new, so the greyed save
    // button comes from the grants and not from other data.
    signInGranted({"customer.view"});
    ASSERT_TRUE(host.show("customers/screens/create_customer/views/CreateCustomerView.qml",
                          {{"controller", QVariant::fromValue(&controller)}}));
    host.settle();
    EXPECT_TRUE(offeredAsGranted("saveButton", "customer.edit", false));
    // Reading the history needs no edit right, so this button stays usable beside the greyed one.
    EXPECT_TRUE(itemsNamed("billsHistoryButton").first()->property("enabled").toBool());
    host.close();

    // Once the store earns points, nothing needs saying.
    backend.sql("INSERT INTO loyalty_earn_rules (store_id, amount_per_point) VALUES (?, 100)", {member.storeId});
    // A new controller is needed, because the first one loaded the store before it had an earning
    // rule.
    CreateCustomerController earning(*client, QVariant::fromValue(rows->first()));
    earning.onInit();
    ASSERT_TRUE(QTest::qWaitFor([&] { return earning.hasMembership() && !earning.isLoading(); }));
    EXPECT_TRUE(earning.storeEarnsPoints());
    ASSERT_TRUE(host.show("customers/screens/create_customer/views/CreateCustomerView.qml",
                          {{"controller", QVariant::fromValue(&earning)}}));
    host.settle();
    itemsNamed("tabs").first()->setProperty("currentIndex", 1);
    host.settle();
    EXPECT_FALSE(shown("membershipEarnNotice"));
    host.close();

    // A customer being created has no bills: no history is offered.
    CreateCustomerController creating(*client);
    creating.onInit();
    ASSERT_TRUE(host.show("customers/screens/create_customer/views/CreateCustomerView.qml",
                          {{"controller", QVariant::fromValue(&creating)}}));
    host.settle();
    EXPECT_FALSE(shown("billsHistoryButton"));
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// The form's errors come on a refused save and go as the fields are mended; the
// fields under them stay where they were, so the next click lands in the field it
// was aimed at (an e-mail was once typed into the name that way).
TEST_F(CustomerViews, TheFormsFieldsStayWhileErrorsComeAndGo)
{
    signInGranted({"customer.view", "customer.create", "customer.edit"});
    CreateCustomerController creating(*client);
    creating.onInit();
    ASSERT_TRUE(host.show("customers/screens/create_customer/views/CreateCustomerView.qml",
                          {{"controller", QVariant::fromValue(&creating)}}))
        << host.error.toStdString();
    host.settle();
    // Top edge in scene coordinates, so a shift in any container above the field is seen too. A
    // missing field gives -1.
    const auto topOf = [&](const char *name) {
        QQuickItem *item = itemsNamed(name).value(0);
        return item ? item->mapToScene(QPointF(0, 0)).y() : -1.0;
    };
    const char *fields[] = {"phoneField", "emailField", "gstinField"};
    std::map<std::string, qreal> tops;
    for (const char *field : fields) {
        tops[field] = topOf(field);
        // Catches a missing field at the start; otherwise -1 would equal -1 in each later step and
        // the test would pass without looking at anything.
        ASSERT_GE(tops[field], 0) << field;
    }
    struct Step
    {
        const char *name;
        // Runs on the controller directly. The lambdas hold a reference to `creating`, which lives
        // longer than the steps.
        std::function<void()> act;
        bool nameError;
    };
    // The steps build on one another: the name set in the second stays for the third. The second
    // moves the error from the name to the e-mail, so one message goes while another comes.
    const Step steps[] = {
        {"a save without a name", [&] { creating.validateForm(); }, true},
        {"an e-mail that is none", [&] {
             creating.setName(QStringLiteral("Asha Rao"));
             creating.setEmail(QStringLiteral("asha@"));
             creating.validateForm();
         }, false},
        {"every field mended", [&] {
             creating.setEmail(QStringLiteral("asha@example.com"));
             creating.validateForm();
         }, false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        host.settle();
        EXPECT_EQ(!creating.nameError().isEmpty(), step.nameError);
        // Compared exactly, with no tolerance: a message that takes up even a pixel of new space
        // would move the fields under it.
        for (const char *field : fields)
            EXPECT_EQ(topOf(field), tops[field]) << field;
    }
    // Brings the name's and the e-mail's errors up together, for the picture only; nothing is
    // checked on it.
    creating.setName(QString());
    creating.setEmail(QStringLiteral("asha@"));
    creating.validateForm();
    keepScreenshots(QStringLiteral("customer-form-errors"));
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Runs three views for one customer: two bills, two movements of points, and the points again from
// a session where the call is refused.
TEST_F(CustomerViews, BothHistoriesWithRowsAndFailing)
{
    const QString id = addCustomer({{"name", "Asha Rao"}});
    // Invoice number, transaction type, total and time of day. The refund also gets the bill it
    // refers to in its metadata and a reason in its notes; for the sale these are null and empty.
    const char *bills[][4] = {{"INV-000012", "sale", "236.25", "10:05"}, {"INV-000013", "refund", "52.50", "11:20"}};
    for (const auto &b : bills)
        backend.sql("INSERT INTO bills (id, store_id, invoice_number, grand_total, created_at, metadata, customer_id, "
                    "customer_name, transaction_type, total_tax, bill_discount, total_discount, subtotal, is_deleted, "
                    "notes, terminal_name) VALUES (?, ?, ?, ?, ?, ?, ?, 'Asha Rao', ?, 11.25, 5, 5, 230, 0, ?, '\"Till 1\"')",
                    {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), member.storeId, b[0],
                     std::stod(b[2]), std::string("2026-03-05T") + b[3] + ":00.000+00:00",
                     Json{{"refund_of_bill_id", std::string(b[1]) == "refund" ? Json("b-1") : Json()}}.dump(),
                     id.toStdString(), b[1], std::string(b[1]) == "refund" ? "Damaged cup" : ""});
    // Both history controllers take the same arguments, and the failing case uses them unchanged,
    // so only the session differs there.
    const QVariantMap arguments{{"customerId", id}, {"customerName", "Asha Rao"}, {"customerPhone", "+919876543210"}};
    {
        // The block ends the controller's life after host.close(), before the next view is built.
        CustomerBillsHistoryController controller(CustomerBillsHistoryService(*client), arguments);
        ASSERT_TRUE(host.show("sales/screens/customer_bills_history/views/CustomerBillsHistoryView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("billHistoryTile").size() == 2; }));
        keepScreenshots(QStringLiteral("bill-history"));
        host.close();
    }
    // The movements below name membership 'm-1', so it is stored before them.
    backend.sql("INSERT INTO loyalty_memberships (id, store_id, customer_id, member_code, created_at) "
                "VALUES ('m-1', ?, ?, 'GOLD-7', '2026-01-05T10:00:00.000+00:00')",
                {member.storeId, id.toStdString()});
    // Entry type, points in, points out, balance after and invoice number. The balances follow on:
    // 142 after earning 22, then 142 - 50 = 92 after redeeming.
    const char *moves[][5] = {{"EARN_POINTS", "22", "0", "142", "INV-000012"},
                              {"REDEEM_POINTS", "0", "50", "92", "INV-000013"}};
    // Gives each movement its own time, 12:00 and 12:01, so their order is settled. The zero in
    // front is fixed text, which suits fewer than ten rows.
    int minute = 0;
    for (const auto &m : moves)
        backend.sql("INSERT INTO loyalty_transactions (id, store_id, membership_id, customer_id, bill_id, invoice_number, "
                    "txn_type, entry_type, points_in, points_out, balance_after, note, created_at) "
                    "VALUES (?, ?, 'm-1', ?, 'b', ?, ?, 'sale', ?, ?, ?, '', ?)",
                    {QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), member.storeId,
                     id.toStdString(), m[4], m[0], std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]),
                     "2026-03-05T12:0" + std::to_string(minute++) + ":00.000+00:00"});
    {
        LoyaltyHistoryController controller(LoyaltyHistoryServices(*client), arguments);
        ASSERT_TRUE(host.show("sales/screens/loyalty_history/views/LoyaltyHistoryView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("loyaltyHistoryTile").size() == 2; }));
        keepScreenshots(QStringLiteral("loyalty-history"));
        host.close();
    }
    {
        // A session of another store: the call is refused, the error state shows.
        TestBackend::Member elsewhere = member;
        // Only the copy gets another store's id; the fixture's own member stays as it was.
        elsewhere.storeId = "0b5e6a4c-0000-4000-8000-000000000000";
        openMemberSession(*client, elsewhere, true);
        LoyaltyHistoryController controller(LoyaltyHistoryServices(*client), arguments);
        ASSERT_TRUE(host.show("sales/screens/loyalty_history/views/LoyaltyHistoryView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}));
        host.settle();
        // The refusal comes back asynchronously, so the error state is waited for rather than
        // expected at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("errorState"); }));
        // A failed call must not look like a customer without any movements.
        EXPECT_FALSE(shown("emptyState"));
        keepScreenshots(QStringLiteral("loyalty-history-failed"));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
