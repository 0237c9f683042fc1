// The payment methods, roles, store settings and feedback screens against a real
// local backend: what each member sees by the rights of their role, the sheets,
// and no QML warning.
#include "core/messenger.h"
#include "store/controllers/billing_mode_controller.h"
#include "home/screens/feedback/controllers/feedback_controller.h"
#include "store/screens/paymentsettings/controllers/store_payment_settings_controller.h"
#include "people/screens/roles/controllers/create_role_controller.h"
#include "people/screens/roles/controllers/roles_controller.h"
#include "store/screens/storesettings/controllers/storesettings_controller.h"
#include "store/models/store_form.h"
#include "ui/storeadmin/admin_view_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/orvek_qml_plugin.h"

namespace orvek::test {
namespace {

// Adds a helper that shows a view with its controller and settles it. Callers keep the controller
// alive until they close the host, since the view holds only a pointer to it.
class AdminScreens : public AdminViewFixture
{
protected:
    bool show(const char *file, QObject *controller)
    {
        const bool ok = host.show(QString::fromLatin1(file), {{"controller", QVariant::fromValue(controller)}});
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // bool. The error is recorded here, and the result lets the caller stop with its own
        // ASSERT_TRUE.
        EXPECT_TRUE(ok) << host.error.toStdString();
        host.settle();
        return ok;
    }
};

// Fixed ids, so that a test can insert a store's row and later open the details of that same
// method.
const std::string cashId = "7d1c0a5e-0001-4c1a-9b1e-00000000c001";
const std::string upiId = "7d1c0a5e-0003-4c1a-9b1e-00000000c003";

// One role and what it should allow. The "details" flag stands for the edit right: in the payment
// cases it decides whether the details can be changed, in the role cases whether an edit button is
// enabled.
struct Rights
{
    const char *what;
    std::vector<std::string> granted;
    bool add, details, remove;
};

TEST_F(AdminScreens, PaymentMethods)
{
    // Two methods are stored, and each case waits for exactly two labels before it looks at the
    // buttons, so a half-filled list is not judged.
    insert("store_payment_methods", Json::array({{{"method_id", cashId}, {"display_order", 0}},
                                                 {{"method_id", upiId}, {"display_order", 1}}}));
    const Rights cases[] = {
        {"view only", {"store.payment_method.view"}, false, false, false},
        {"create", {"store.payment_method.view", "store.payment_method.create"}, true, false, false},
        {"edit", {"store.payment_method.view", "store.payment_method.edit"}, false, true, false},
        {"everything",
         {"store.payment_method.view", "store.payment_method.create", "store.payment_method.edit",
          "store.payment_method.delete"},
         true, true, true},
    };
    for (const Rights &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        StorePaymentSettingsController controller{StorePaymentMethodServices(*client)};
        awaitTask(controller.fetchPaymentMethods());
        ASSERT_TRUE(show("store/screens/paymentsettings/views/StorePaymentSettingsView.qml", &controller));
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("paymentMethodLabel").size() == 2; }));
        EXPECT_TRUE(offeredAsGranted("addPaymentMethodButton", "store.payment_method.create", c.add));
        // Every member may open a method's details; what the role does not allow is greyed there.
        EXPECT_TRUE(shown("detailsMark"));
        EXPECT_TRUE(shown("gripMark")) << "any member may drag";
        QObject *page = host.view;
        // A QML function with untyped parameters takes QVariants, so both strings are wrapped; a
        // bare QString argument would not match its signature.
        QMetaObject::invokeMethod(page, "openDetails", Q_ARG(QVariant, QString::fromStdString(upiId)),
                                  Q_ARG(QVariant, QStringLiteral("UPI")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("allowSales"); }));
        EXPECT_TRUE(offeredAsGranted("removeButton", "store.payment_method.delete", c.remove));
        // Save waits for a change; without the right it stays greyed with the right named.
        EXPECT_TRUE(shown("saveButton"));
        // Checked only where the edit right is missing. With the right, Save is still disabled
        // until something changes, so at this point it could not pass as offered.
        if (!c.details)
            EXPECT_TRUE(offeredAsGranted("saveButton", "store.payment_method.edit", false));
        // A member who may change the method saves or cancels; another closes.
        EXPECT_EQ(shown("cancelButton"), c.details || c.remove);
        EXPECT_EQ(shown("closeButton"), !c.details && !c.remove);
        keepScreenshot(QStringLiteral("payment-methods-details-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        host.close();
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// A tap on a flag is a change the member may still cancel: "Cancel" leaves the
// stored flag as it was, "Save" writes it.
TEST_F(AdminScreens, PaymentMethodFlagsAreWrittenOnlyBySave)
{
    // The flag is stored as true, so that one press of "No" is a real change and the two ways of
    // closing leave different values behind.
    insert("store_payment_methods", Json::array({{{"method_id", upiId}, {"display_order", 0}, {"enabled_for_sale", true}}}));
    signInGranted({"store.payment_method.view", "store.payment_method.edit"});
    StorePaymentSettingsController controller{StorePaymentMethodServices(*client)};
    awaitTask(controller.fetchPaymentMethods());
    ASSERT_TRUE(show("store/screens/paymentsettings/views/StorePaymentSettingsView.qml", &controller));
    const QString upi = QString::fromStdString(upiId);
    // Fetches on every call, so the value compared is the one the backend holds and not a choice
    // still pending in the open sheet.
    const auto storedSaleFlag = [&] {
        awaitTask(controller.fetchPaymentMethods());
        return controller.flagsOf(upi).value(QStringLiteral("enabled_for_sale"));
    };
    ASSERT_EQ(storedSaleFlag(), QVariant(true));
    // Clicks the middle of the item with that name, the first unless another index is given. An
    // index past the end gives null and fails the first assert. The asserts leave only this
    // lambda: a failed press is recorded, and the test body goes on.
    const auto press = [&](const char *name, int which = 0) {
        QQuickItem *item = itemsNamed(name).value(which);
        ASSERT_NE(item, nullptr) << name;
        // A mouse press on a hidden or disabled button would do nothing, so the sheet has to be
        // open and the button active first.
        ASSERT_TRUE(QTest::qWaitFor([item] { return item->isVisible() && item->isEnabled(); })) << name;
        QTest::mouseClick(&host.window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    struct Case
    {
        const char *what;
        const char *closing;
        QVariant stored;
    };
    // The order matters. Cancelling leaves the stored flag true, which the second round needs as
    // its start; saving first would store false and break the check made before the closing press.
    const Case cases[] = {
        {"cancelled", "cancelButton", true},
        {"saved", "saveButton", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMetaObject::invokeMethod(host.view, "openDetails", Q_ARG(QVariant, upi), Q_ARG(QVariant, QStringLiteral("UPI")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("allowSales"); }));
        // The first "No" half is the sales flag's.
        press("noButton");
        // Save becoming active shows that the sheet took the press as a change. Without this wait,
        // the next check could pass merely because the press had not been handled yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return itemsNamed("saveButton").value(0)->isEnabled(); }));
        EXPECT_EQ(storedSaleFlag(), QVariant(true)) << "written before Save";
        press(c.closing);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("allowSales"); }));
        // The write may land after the sheet has closed, so the stored flag is fetched again and
        // again until it matches or the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] { return storedSaleFlag() == c.stored; }));
    }
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Checks the role list for three roles, one of which may create but not view, then the role editor
// with a missing name.
TEST_F(AdminScreens, Roles)
{
    const Rights cases[] = {
        {"create without view", {"roles.create"}, true, false, false},
        {"view only", {"roles.view"}, false, false, false},
        {"edit and delete", {"roles.view", "roles.edit", "roles.delete"}, false, true, true},
    };
    for (const Rights &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        RolesController controller{RoleServices(*client)};
        awaitTask(controller.fetchRoles());
        ASSERT_TRUE(show("people/screens/roles/views/RolesView.qml", &controller));
        // Worked out from the granted codes, as the table has no column for it. For "create
        // without view" it is false: the notice is expected in place of the cards, while the add
        // button must still be offered.
        const bool canView = std::find(c.granted.cbegin(), c.granted.cend(), "roles.view") != c.granted.cend();
        EXPECT_EQ(shown("noRolePermission"), !canView);
        if (canView)
            ASSERT_TRUE(QTest::qWaitFor([&] { return !itemsNamed("roleName").isEmpty(); }));
        EXPECT_TRUE(offeredAsGranted("addRoleButton", "roles.create", c.add));
        // Edit and delete stay on every card a member may see, disabled without the right.
        EXPECT_EQ(shown("editRoleButton"), canView);
        EXPECT_EQ(shown("deleteRoleButton"), canView);
        const auto anyEnabled = [this](const char *name) {
            const auto items = itemsNamed(name);
            return std::any_of(items.cbegin(), items.cend(), [](QQuickItem *item) { return item->isEnabled(); });
        };
        // Whether a button is enabled says something only when there are cards; with none, the
        // helper gives false for any role.
        if (canView) {
            EXPECT_EQ(anyEnabled("editRoleButton"), c.details);
            EXPECT_EQ(anyEnabled("deleteRoleButton"), c.remove);
        }
        keepScreenshot(QStringLiteral("roles-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        host.close();
    }

    // Runs as the member of the last case, who may view, edit and delete roles.
    CreateRoleController editor{RoleServices(*client)};
    awaitTask(editor.load());
    editor.setSearchText(QStringLiteral("tax"));
    // Selects what the "tax" filter leaves in the list. The name is never set, so the check that
    // follows has an error for the view to show from the start.
    editor.selectAllFiltered(true);
    editor.validate();
    ASSERT_TRUE(show("people/screens/roles/views/CreateRoleView.qml", &editor));
    EXPECT_TRUE(shown("nameError"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !itemsNamed("permissionList").isEmpty(); }));
    keepScreenshot(QStringLiteral("role-editor"));
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// Goes through the settings page role by role, then takes the store editor from refused input to a
// successful save with one controller.
TEST_F(AdminScreens, StoreSettings)
{
    auto &registry = ControllerRegistry::instance();
    // Registers a billing mode controller only when there is none, and remembers that, so the end
    // of the test removes its own and leaves one that was already there.
    const bool ownModes = !registry.isRegistered<BillingModeController>();
    if (ownModes)
        registry.put(new BillingModeController, true);
    struct Case
    {
        const char *what;
        std::vector<std::string> granted;
        bool edit, warning, deleteTransactions, deleteAccount;
    };
    // The warning goes with the right to delete transactions, not with deleting as such: "account
    // only" may delete the account and still expects no warning, while "both deletes" expects it.
    const Case cases[] = {
        {"view only", {"store.settings.view"}, false, false, false, false},
        {"edit", {"store.settings.view", "store.settings.edit"}, true, false, false, false},
        {"account only", {"store.settings.view", "store.account.delete"}, false, false, false, true},
        {"both deletes", {"store.settings.view", "store.account.delete", "store.transactions.delete"}, false, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        signInGranted(c.granted);
        StoresettingsController controller(*client);
        awaitTask(controller.fetchStore());
        awaitTask(controller.fetchStoreSettings());
        ASSERT_TRUE(show("store/screens/storesettings/views/StoresettingsView.qml", &controller));
        // The page is judged only after the store's name is visible.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown("storeName"); }));
        EXPECT_TRUE(offeredAsGranted("updateProfileButton", "store.settings.edit", c.edit));
        EXPECT_TRUE(offeredAsGranted("updateInfoButton", "store.settings.edit", c.edit));
        EXPECT_EQ(shown("deleteWarning"), c.warning);
        EXPECT_TRUE(offeredAsGranted("deleteTransactionsButton", "store.transactions.delete", c.deleteTransactions));
        EXPECT_TRUE(offeredAsGranted("deleteAccountButton", "store.account.delete", c.deleteAccount));
        keepScreenshot(QStringLiteral("store-settings-") + QString::fromLatin1(c.what).replace(u' ', u'-'));
        host.close();
    }

    // The last case's member has no edit right, so a new member who has it signs in before the
    // editor is tried.
    signInGranted({"store.settings.view", "store.settings.edit"});
    StoresettingsController editing(*client);
    awaitTask(editing.fetchStore());
    awaitTask(editing.fetchStoreSettings());
    // Two characters, one short of the three the name needs. The address is acceptable, so its
    // message must stay empty while the name and the UPI id each get one.
    editing.setProperty("name", QStringLiteral("Ab"));
    editing.setProperty("address", QStringLiteral("MG Road"));
    editing.setProperty("upiId", QStringLiteral("a@bank"));
    ASSERT_TRUE(show("store/screens/storesettings/views/StoreEditView.qml", &editing));
    const auto textOf = [this](const char *name) {
        const auto items = itemsNamed(name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.front()->property("text").toString();
    };
    // Measured in the scene, so a shift of any parent shows up as well.
    const auto yOf = [this](const char *name) {
        const auto items = itemsNamed(name);
        return items.isEmpty() ? -1.0 : items.front()->mapToScene(QPointF()).y();
    };
    // Taken before the first save, while no message is shown yet; the later positions are compared
    // with this one.
    const qreal phoneAt = yOf("phoneField");
    awaitTask(editing.saveStore()); // the form's checks refuse it: nothing is sent
    host.settle();
    EXPECT_EQ(textOf("nameError"), "Store name must be at least 3 characters");
    EXPECT_NE(textOf("upiIdError"), "");
    EXPECT_EQ(textOf("addressError"), "");
    // The messages take room that was kept for them: no field moves.
    EXPECT_EQ(yOf("phoneField"), phoneAt);
    keepScreenshot(QStringLiteral("store-edit"));
    // A message leaves as soon as its field passes, and follows it while it still fails.
    editing.setProperty("name", QString(101, u'S'));
    host.settle();
    EXPECT_EQ(textOf("nameError"), "Store name must be at most 100 characters");
    editing.setProperty("name", QStringLiteral("Corner Shop"));
    editing.setProperty("upiId", QStringLiteral("shop@bank"));
    editing.setProperty("phone", QStringLiteral("+91 98765 43210"));
    host.settle();
    EXPECT_EQ(textOf("nameError"), "");
    EXPECT_EQ(textOf("upiIdError"), "");
    EXPECT_EQ(yOf("phoneField"), phoneAt);
    // Saved: the owner is told so as the editor closes.
    Messenger::instance().clearHistory();
    // The history was emptied just before, so the message found must come from this save.
    awaitTask(editing.saveStore());
    EXPECT_TRUE(Messenger::instance().history().contains("Store details saved"))
        << Messenger::instance().history().join(", ").toStdString();
    // The editor is closed before the billing mode controller is removed, so no open view is left
    // that could still be using it.
    host.close();
    if (ownModes)
        registry.remove<BillingModeController>();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

// A save copies what was typed into the request and lets the copy go once: what the
// owner typed is still the controller's, or the test's, afterwards. Typed text lives on
// the heap (a literal is never freed), so a copy let go twice frees what others hold.
TEST_F(AdminScreens, SavingKeepsWhatWasTyped)
{
    signInGranted({"store.settings.view", "store.settings.edit"});
    StoresettingsController editing(*client);
    awaitTask(editing.fetchStore());
    awaitTask(editing.fetchStoreSettings());
    // Declared after the controller it points to, so it is destroyed first.
    StoreEditForm form; // a save checks the editor's form first
    form.setController(&editing);

    // Names and templates pair up by index, eight of each, so a new field needs an entry in both
    // arrays at the same place.
    const char *fields[] = {"name", "address", "phone", "email", "website", "taxId", "merchantName", "upiId"};
    const QString values[] = {QStringLiteral("Corner Mart %1"), QStringLiteral("%1 Market Road"),
                              QStringLiteral("+91 98765 %1"), QStringLiteral("shop%1@example.com"),
                              QStringLiteral("https://shop%1.example.com"), QStringLiteral("GSTIN%1"),
                              QStringLiteral("Corner Mart %1"), QStringLiteral("shop%1@bank")};
    // The number differs by round, 54321 and then 54322, so text left over from the first save
    // cannot pass for that of the second.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<QString> typed;
        for (const QString &value : values)
            typed.push_back(value.arg(54321 + round)); // built at run time: on the heap
        // Copying a QString shares its buffer and raises its count, so each text now has two
        // holders here, and a third while the controller keeps it.
        const std::vector<QString> kept = typed; // a second holder of each typed text
        for (size_t i = 0; i < std::size(fields); ++i)
            editing.setProperty(fields[i], typed[i]);
        // Created after the fields are set, so the signals from typing are not counted and only
        // those that follow the save are.
        QSignalSpy reread(&editing, &StoresettingsController::fieldsChanged);
        Messenger::instance().clearHistory();
        awaitTask(editing.saveStore());
        ASSERT_TRUE(Messenger::instance().history().contains("Store details saved"))
            << Messenger::instance().history().join(", ").toStdString();
        // The save reads the store back (two reads): the controller then holds the stored
        // text, and the test's two copies are the only holders of what was typed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reread.count() >= 2 && !editing.isLoading(); }));
        for (size_t i = 0; i < std::size(fields); ++i) {
            SCOPED_TRACE(fields[i]);
            // Equal by value: the controller's text has been read back from the store, while the
            // copy is the one kept from before the save.
            EXPECT_EQ(editing.property(fields[i]).toString(), kept[i]);
            // With both test copies alive the count must be at least two, which isDetached()
            // reports as false. One release too many would bring it down to one, and this check
            // would fail before the text itself looked damaged.
            EXPECT_FALSE(typed[i].isDetached()) << "the typed text lost a holder the test still keeps";
        }
    }
}

// Submits the empty form first, to see the description's message, then attaches a file and checks
// that the box gives way to the card. Nothing is submitted after that.
TEST_F(AdminScreens, Feedback)
{
    FeedbackController controller{FeedbackService(*client), nullptr};
    ASSERT_TRUE(show("home/screens/feedback/views/FeedbackView.qml", &controller));
    EXPECT_TRUE(shown("attachBox"));
    EXPECT_FALSE(shown("attachmentCard"));
    awaitTask(controller.submit());
    host.settle();
    EXPECT_TRUE(shown("descriptionError"));
    keepScreenshot(QStringLiteral("feedback-empty"));

    // The folder and what is in it are deleted when this object goes out of scope, so it has to
    // outlast the attached view below.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("receipt-photo.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    // Closed before it is attached, so that the bytes are on disk when the controller looks at the
    // file. They are just the text "png", not an image.
    file.close();
    controller.setDescription(QStringLiteral("The receipt printer cuts the last line."));
    ASSERT_TRUE(controller.attach(file.fileName()));
    host.settle();
    EXPECT_FALSE(shown("attachBox"));
    EXPECT_TRUE(shown("attachmentCard"));
    keepScreenshot(QStringLiteral("feedback-attached"));
    host.close();
    EXPECT_TRUE(host.problems().isEmpty()) << host.problems().join('\n').toStdString();
}

} // namespace
} // namespace orvek::test
