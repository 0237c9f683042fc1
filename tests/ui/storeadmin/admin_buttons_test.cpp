// The tax and users screens offer add, edit and delete to members whose role
// grants them, and show them greyed, with the right they need, to the others; with
// real grants read from a real local backend; and each screen shows its data
// without a QML warning.
#include "store/screens/taxsettings/controllers/create_tax_settings_controller.h"
#include "store/screens/taxsettings/controllers/taxsettings_controller.h"
#include "people/screens/users/controllers/create_user_controller.h"
#include "people/screens/users/controllers/users_controller.h"
#include "core/session/session.h"
#include "ui/storeadmin/admin_view_fixture.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

using AdminButtons = AdminViewFixture;

// One role and what it should be offered: the rights granted, then whether add, edit and delete
// are expected to be usable. The name labels failures and, with its spaces turned to dashes, the
// screenshot.
struct Case
{
    const char *what;
    std::vector<std::string> granted;
    bool add, edit, remove;
};

TEST_F(AdminButtons, Taxes)
{
    // One stored tax gives the list a card to draw; with none, the wait for "taxName" below would
    // time out.
    insert("tax_configurations", Json::array({{{"name", "GST 5"}, {"rate", 5}}}));
    const Case cases[] = {
        {"view only", {"tax.settings.view"}, false, false, false},
        {"create", {"tax.settings.view", "tax.settings.create"}, true, false, false},
        {"edit", {"tax.settings.view", "tax.settings.edit"}, false, true, false},
        {"everything", {"tax.settings.view", "tax.settings.create", "tax.settings.edit", "tax.settings.delete"}, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case signs in a new member before it builds its controller, so no flags or loaded
        // rows carry over from the case before.
        signInGranted(c.granted);
        TaxsettingsController controller{TaxsettingsService(*client)};
        awaitTask(controller.fetchTaxs());
        ASSERT_TRUE(host.show("store/screens/taxsettings/views/TaxsettingsView.qml",
                              {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        // The cards come from list delegates, which may be created after the view itself is up, so
        // the buttons on them are looked for only once a name exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !itemsNamed("taxName").isEmpty(); }));
        EXPECT_TRUE(offeredAsGranted("addTaxButton", "tax.settings.create", c.add));
        EXPECT_TRUE(offeredAsGranted("editTaxButton", "tax.settings.edit", c.edit));
        EXPECT_TRUE(offeredAsGranted("deleteTaxButton", "tax.settings.delete", c.remove));
        keepScreenshot(QStringLiteral("taxes-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        // The view is bound to a controller that lives on this iteration's stack, so it must close
        // before the controller goes out of scope.
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Works like the tax case, but inserts no rows: the list has to fill from the members that signing
// in leaves in the store.
TEST_F(AdminButtons, Users)
{
    const Case cases[] = {
        {"view only", {"users.view"}, false, false, false},
        {"create", {"users.view", "users.create"}, true, false, false},
        {"edit and delete", {"users.view", "users.edit", "users.delete"}, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        UsersController controller{UserService(*client), RoleServices(*client)};
        awaitTask(controller.reload());
        ASSERT_TRUE(host.show("people/screens/users/views/UsersView.qml", {{"controller", QVariant::fromValue(&controller)}}))
            << host.error.toStdString();
        host.settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !itemsNamed("userName").isEmpty(); }));
        EXPECT_TRUE(offeredAsGranted("addUserButton", "users.create", c.add));
        // Edit and delete stay on the cards, disabled where the role lacks the right,
        // with the right it needs said under the member.
        ASSERT_TRUE(shown("editUserButton"));
        ASSERT_TRUE(shown("deleteUserButton"));
        // (The owner and oneself stay out of reach of a delete whatever the right.)
        const auto anyEnabled = [this](const char *name) {
            // One enabled button is enough, because some cards keep theirs disabled whatever the
            // role; asking for all of them would fail even with the right granted. An empty list
            // would give false, but the two asserts above have already ruled that out.
            const auto items = itemsNamed(name);
            return std::any_of(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isEnabled(); });
        };
        EXPECT_EQ(anyEnabled("editUserButton"), c.edit);
        EXPECT_EQ(anyEnabled("deleteUserButton"), c.remove);
        const QString reason = itemsNamed("userBlock").first()->property("text").toString();
        // Compared only where the edit right is missing, as in "view only" and "create". The
        // expected text comes from the session itself, so the test does not repeat its wording.
        if (!c.edit)
            EXPECT_EQ(reason, Session::of(*client)->missingRight(QStringLiteral("users.edit")));
        keepScreenshot(QStringLiteral("users-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Shows three editors one after another in the same host: a tax with a bad rate, a new user, and
// an existing user. Each controller stays alive until the test ends, so closing the view in
// between is enough.
TEST_F(AdminButtons, EditorsShowTheirFieldsAndSheets)
{
    TaxsettingsModel tax;
    tax.id = "t1";
    tax.name = "GST 5";
    tax.rate = 5;
    CreateTaxSettingsController taxEditor(TaxsettingsService(*client), QVariant::fromValue(tax));
    // The rate is set as text, as a field would send it, and checked before the view exists. The
    // view must therefore pick up an error already held by the controller when it first binds, not
    // only one that arrives later.
    taxEditor.setRateText("-2");
    taxEditor.validate();
    ASSERT_TRUE(host.show("store/screens/taxsettings/views/CreateTaxSettingsView.qml",
                          {{"controller", QVariant::fromValue(&taxEditor)}}))
        << host.error.toStdString();
    host.settle();
    EXPECT_TRUE(shown("rateError"));
    keepScreenshot(QStringLiteral("tax-editor"));
    host.close();

    CreateUserController creating{UserService(*client), RoleServices(*client)};
    awaitTask(creating.fetchRoles());
    // The two-digit PIN and the check put the form through validation before it is drawn. What is
    // asserted is which PIN control appears: a new user types one in place, so there is no button
    // to change it.
    creating.setPin("12");
    creating.validate();
    ASSERT_TRUE(host.show("people/screens/users/views/CreateUserView.qml", {{"controller", QVariant::fromValue(&creating)}}))
        << host.error.toStdString();
    host.settle();
    EXPECT_TRUE(shown("pinField"));
    EXPECT_FALSE(shown("changePinButton"));
    keepScreenshot(QStringLiteral("user-editor-new"));
    // Looked up as a plain QObject and opened by method name, since itemsNamed() walks visual
    // items only and a picker need not be one.
    QObject *picker = host.view->findChild<QObject *>(QStringLiteral("rolePicker"));
    ASSERT_TRUE(picker);
    QMetaObject::invokeMethod(picker, "open");
    host.settle();
    // Waits for the picker's own flag, so that the screenshot shows it open and not the page
    // behind it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }));
    keepScreenshot(QStringLiteral("user-editor-role-picker"));
    host.close();

    UsersModel asha;
    // Uses the id of the fixture's member, while the name and the inactive state are set by hand
    // and not read from the backend.
    asha.id = QString::fromStdString(member.memberId);
    asha.displayName = "Asha";
    asha.isActive = false;
    CreateUserController editing{UserService(*client), RoleServices(*client), QVariant::fromValue(asha)};
    ASSERT_TRUE(host.show("people/screens/users/views/CreateUserView.qml", {{"controller", QVariant::fromValue(&editing)}}))
        << host.error.toStdString();
    host.settle();
    // The reverse of the new user's form: passing a user to the controller swaps the PIN field for
    // the button that opens the change dialog.
    EXPECT_FALSE(shown("pinField"));
    EXPECT_TRUE(shown("changePinButton"));
    keepScreenshot(QStringLiteral("user-editor-edit"));
    QObject *dialog = host.view->findChild<QObject *>(QStringLiteral("changePinDialog"));
    ASSERT_TRUE(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    host.settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }));
    keepScreenshot(QStringLiteral("user-editor-change-pin"));
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
