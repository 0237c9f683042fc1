// The main menu's quick figures from the store's bills, the menu as the member's
// permissions allow, and the store profile update that keeps what it does not edit.
#include "core/session/session.h"
#include "core/messenger.h"
#include "core/registry.h"
#include "core/router.h"
#include "store/controllers/billing_mode_controller.h"
#include "core/exceptions/app_exceptions_service.h"
#include "core/storages/secure_storage.h"
#include "core/utils/env_config.h"
#include "cash/services/closecash_services.h"
#include "home/screens/menu/controllers/menucontroller.h"
#include "store/screens/storesettings/controllers/storesettings_controller.h"
#include "store/services/storesettings_service.h"
#include "platform/backend_client/backend_client.h"
#include "support/await_task.h"
#include "support/signin_seed.h"
#include "ui/home/home_backend_fixture.h"

#include <QQuickItem>
#include <QTimeZone>

namespace orvek::test {
namespace {

using Json = nlohmann::ordered_json;

// Bills are tied to a cash sequence by this id, so seedOpenSequence() and each seedBill() call
// must use the same one.
constexpr auto sequenceId = "00000000-0000-4000-8000-000000000007";

class MenuAndStoreTest : public HomeBackendFixture
{
protected:
    // Replaces the whole route stack with the menu and returns the controller the route
    // registered. The pointer is borrowed from the registry, so a test must not delete it.
    Menucontroller *openMenu()
    {
        // The route makes its controller at once; a test that reads the screen settles first.
        Router::instance().offAll("/menu");
        return ControllerRegistry::instance().find<Menucontroller>();
    }

    // Must run before openMenu(): without a sequence the menu's first call opens one itself,
    // numbered 1. The number 7 and the opening time are read back from the controller by the test
    // that uses this.
    void seedOpenSequence()
    {
        backend->sql("INSERT INTO cash_sequences (id, store_id, sequence_no, opened_at) VALUES (?, ?, 7, ?)",
                     {sequenceId, shop.storeId, "2024-05-01T09:30:00.000+00:00"});
    }

    // The metadata column comes back as text, so it is parsed here to let a test compare it key by
    // key. front() needs the store's row to exist, which the fixture's shop provides.
    Json storeRow()
    {
        auto row = backend->sql("SELECT * FROM stores WHERE id = ?", {shop.storeId}).front();
        row["metadata"] = Json::parse(row["metadata"].get<std::string>());
        return row;
    }
};

// "Sales" is what the sequence took, net of what it gave back: 161.47 sold and
// 38.72 refunded show 122.75; "Bills" counts the sales.
TEST_F(MenuAndStoreTest, QuickFiguresComeFromTheOpenSequencesBills)
{
    seedOpenSequence();
    // The refund is seeded with a negative amount, so a plain sum gives the expected figure:
    // 100.00 + 61.47 - 38.72 = 122.75, or 12275 cents. Only the two sale rows may count as bills.
    seedBill(sequenceId, "sale", 100.0);
    seedBill(sequenceId, "sale", 61.47);
    seedBill(sequenceId, "refund", -38.72);

    Menucontroller *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->setPermissionCheck([](const QString &) { return true; });
    // The figures arrive asynchronously. The count is the signal that the answer has been taken
    // in, and everything read after it relies on that.
    ASSERT_TRUE(waitUntil([menu] { return menu->billCount() == "2"; }));
    EXPECT_EQ(menu->salesAmount(), Money::fromCents(12275));
    EXPECT_EQ(menu->sequenceNo(), 7);
    ASSERT_TRUE(menu->openedAt().has_value());
    // Compared in UTC, because the test is about the moment of opening and must not depend on the
    // time zone of the machine.
    EXPECT_EQ(menu->openedAt()->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(9, 30), QTimeZone::utc()));
    EXPECT_NE(menu->formattedOpenedDate(), "-");

    // A sale after the screen was built shows after an explicit refresh only.
    seedBill(sequenceId, "sale", 4.5);
    // Gives an unasked refresh the time to show itself. Without this pause the unchanged count
    // would prove nothing.
    settle();
    EXPECT_EQ(menu->billCount(), "2");
    menu->fetchBillDatas();
    ASSERT_TRUE(waitUntil([menu] { return menu->billCount() == "3"; }));
    // 122.75 plus the new sale of 4.50 makes 127.25.
    EXPECT_EQ(menu->salesAmount(), Money::fromCents(12725));

    // The controller already holds the new figures, but the screen's items need a turn of the
    // event loop before their texts can be read.
    settle();
    QObject *figures = findInView("quickFigures");
    ASSERT_NE(figures, nullptr);
    EXPECT_TRUE(figures->property("visible").toBool());
    EXPECT_EQ(findInView("billsCardValue")->property("text").toString(), "3");
    // Only the number is looked for, so the currency sign and its place may vary without failing
    // the test.
    EXPECT_TRUE(findInView("salesCardValue")->property("text").toString().contains("127.25"));
    EXPECT_EQ(findInView("sequenceNo")->property("text").toString(), "7");
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// Covers three states in order: before the first answer, after it, and after a permission is
// granted. The zero figures and the visibility are separate matters: the figures load even while
// the member may not see them.
TEST_F(MenuAndStoreTest, FiguresStartEmptyAndTheMenuFollowsPermissions)
{
    // Slows the remote calls so that the checks on the empty state run before the answer. It has
    // to be set before the menu opens, since opening it starts the request.
    backend->setResponseDelay(std::chrono::milliseconds(400), "/rest/v1/rpc");
    Menucontroller *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->setPermissionCheck([](const QString &) { return false; });
    // Before any answer: nothing opened yet.
    EXPECT_EQ(menu->formattedOpenedDate(), "-");
    EXPECT_EQ(menu->sequenceNo(), 0);
    EXPECT_FALSE(menu->showQuickFigures()); // no permission granted
    // With every code refused, two categories and one quick action still remain: these do not hang
    // on a permission.
    EXPECT_EQ(menu->categories().size(), 2);
    EXPECT_EQ(menu->quickActions().size(), 1);

    // The first call opens the store's first sequence, with zero figures.
    ASSERT_TRUE(waitUntil([menu] { return menu->sequenceNo() == 1; }));
    EXPECT_EQ(menu->billCount(), "0");
    EXPECT_EQ(menu->salesAmount(), Money());

    // Granting this single code is enough to show the figures, and it also adds a third category
    // to the two from before.
    menu->setPermissionCheck([](const QString &code) { return code == "cash.close.perform"; });
    settle();
    EXPECT_TRUE(findInView("quickFigures")->property("visible").toBool());
    EXPECT_EQ(menu->categories().size(), 3);
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// The cards are made again whenever a permission flag arrives (flags arrive one by one
// after sign-in): a category the member unfolded or folded stays so.
TEST_F(MenuAndStoreTest, ACategoryKeepsWhatTheMemberMadeOfItWhenTheMenuIsRebuilt)
{
    Menucontroller *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Starts with one code refused, so that granting everything later is a real change of rights
    // and not the same answer again.
    menu->setPermissionCheck([](const QString &code) { return code != "tax.settings.view"; });
    settle();
    // Reads the categories afresh on each call, so after a rebuild it reports the new cards and
    // not a copy of the old ones.
    const auto expanded = [menu] {
        QStringList titles;
        for (const QVariant &category : menu->categories())
            if (category.toMap().value("expanded").toBool())
                titles.append(category.toMap().value("title").toString());
        return titles;
    };
    EXPECT_EQ(expanded(), QStringList{"sales_cat"}); // the one that starts unfolded
    // The presses as the cards report them.
    menu->setCategoryExpanded("stock_cat", true);
    // One category is unfolded and one folded, so both directions are tested. A rebuild that fell
    // back to the starting state would list sales_cat again and fail below.
    menu->setCategoryExpanded("sales_cat", false);
    menu->setPermissionCheck([](const QString &) { return true; }); // the cards are made again
    settle();
    EXPECT_EQ(expanded(), QStringList{"stock_cat"});
    EXPECT_TRUE(screenWarnings().isEmpty()) << screenWarnings().join("\n").toStdString();
}

// Restaurant billing is chosen per device: a till with it off, in a store with tables,
// says where to turn it on; once it is on, or while the store has no tables, it does not.
TEST_F(MenuAndStoreTest, ATillWithoutRestaurantModeInAStoreWithTablesSaysWhereToTurnItOn)
{
    // The device setting lives in this shared controller, and the menu's hint follows it. It is
    // fetched from the registry so that the test switches the same object the menu reads.
    auto *modes = ControllerRegistry::instance().find<BillingModeController>();
    ASSERT_NE(modes, nullptr);
    Menucontroller *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    settle();
    EXPECT_FALSE(menu->showRestaurantModeHint()) << "no tables yet";

    // The floor comes first because the table row refers to it; RETURNING hands its id back for
    // that insert.
    const std::string floor = backend->sql("INSERT INTO restaurant_floors (id, store_id, name) VALUES "
                                           "('00000000-0000-4000-8000-0000000000f1', ?, 'Hall') RETURNING id",
                                           {shop.storeId})
                                  .front()["id"]
                                  .get<std::string>();
    backend->sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status) VALUES "
                 "('00000000-0000-4000-8000-0000000000a1', ?, ?, '1', 'T1', 4, 'free')",
                 {shop.storeId, floor});
    // The table was added behind the menu's back, after it had opened, so the menu has to look
    // again before the hint can appear.
    awaitTask(menu->loadStoreHasTables());
    ASSERT_TRUE(menu->showRestaurantModeHint());
    settle();
    auto *hint = qobject_cast<QQuickItem *>(findInView("restaurantModeHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->property("text").toString(),
              "Restaurant Mode is off on this device: turn it on in Settings → Store Details.");

    awaitTask(modes->setExtraRestaurantBillingEnabled(true));
    EXPECT_FALSE(menu->showRestaurantModeHint());
    settle();
    // The item found earlier is read again, so the view must hide the hint and keep it alive, not
    // unload it.
    EXPECT_FALSE(hint->isVisible());
    // Switching back brings the hint up at once, with no second look for tables: what the menu
    // learned about the store is kept.
    awaitTask(modes->setExtraRestaurantBillingEnabled(false));
    EXPECT_TRUE(menu->showRestaurantModeHint());
}

// Help entries and promotion cards whose address this system lacks say so instead of
// doing nothing.
TEST_F(MenuAndStoreTest, ALinkWithoutAnAddressSaysSo)
{
    Menucontroller *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    menu->setPermissionCheck([](const QString &) { return true; });
    // A precondition for the rest: the messages below are expected only where neither address is
    // configured.
    ASSERT_TRUE(EnvConfig::value(QStringLiteral("DOCS_URL")).isEmpty()) << "the shipped configuration has no address";
    ASSERT_TRUE(EnvConfig::value(QStringLiteral("SUPPORT_URL")).isEmpty());
    Messenger::instance().clearHistory();
    menu->openMenuItem(QStringLiteral("Documentation"));
    menu->openMenuItem(QStringLiteral("Contact"));
    // A direct link has no entry name to report, so text that is no address gets the general
    // message instead of one that names the entry.
    menu->openLink(QStringLiteral("no address"));
    // The whole history is compared, so each press must give exactly one message, in the order of
    // the presses.
    EXPECT_EQ(Messenger::instance().history(),
              (QStringList{"Documentation is not set up on this system: it has no address.",
                           "Contact is not set up on this system: it has no address.",
                           "This link has no valid address on this system."}));
}

// The menu asks every member for the figures but shows them only to those who
// may close the cash: a cashier's refusal opens no sequence and is no fault.
TEST_F(MenuAndStoreTest, ACashierGetsNoFiguresAndNoErrorIsReported)
{
    // Takes away ownership and leaves a role with pos.sale only, so nothing gives this member the
    // right to close the cash.
    backend->sql("UPDATE store_members SET is_owner = 0, role_id = ? WHERE id = ?",
                 {orvek::test::makeRole(*backend, shop.storeId, {"pos.sale"}), shop.memberId});
    std::vector<Json> reports;
    // The collector holds a reference to the local list above, so it must be taken out again
    // before the test ends. Otherwise a later report would write to a list that is gone.
    AppExceptionsService::setCollector([&reports](Json record) -> QCoro::Task<> {
        reports.push_back(record);
        co_return;
    });
    Messenger::instance().clearHistory();
    // Asks the service directly, without the menu. A refusal has to come back as an empty result,
    // not as an exception.
    EXPECT_FALSE(awaitTask(ClosecashServices(BackendClient::instance()).rpcLatestOpenSheet()));
    AppExceptionsService::setCollector({});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
    // For a member with the right, the same call on an empty store would have opened a sequence.
    // Here the table must stay empty.
    EXPECT_TRUE(backend->sql("SELECT id FROM cash_sequences").empty());
}

// Runs the sign-out twice, first refused and then confirmed. The refusal must leave the route and
// the stored login as they were; the confirmation must clear them.
TEST_F(MenuAndStoreTest, SignOutAsksFirstThenClearsTheSessionKeys)
{
    // Puts values on the device first, so that their absence at the end shows that they were
    // removed and not that they were never there.
    awaitTask(SecureStorage::setLoginStatus(true));
    awaitTask(SecureStorage::saveRefreshToken("refresh-1"));
    awaitTask(SecureStorage::saveUserName("Asha"));
    awaitTask(SecureStorage::saveBusinessName("Corner Shop"));
    Menucontroller *menu = openMenu();

    QStringList asked;
    bool answer = false;
    // The answer is captured by reference and read when the dialog asks, so changing the variable
    // later changes the reply without setting a new answerer.
    Messenger::instance().setDialogAnswerer([&](const QString &title, const QString &message) {
        asked << title << message;
        return answer;
    });
    menu->signOut();
    ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }));
    // The question has been asked, but a wrong sign-out could still follow it. Settling lets that
    // happen before the route and login are checked.
    settle();
    EXPECT_EQ(asked, (QStringList{"Sign Out", "Are you sure you want to sign out?"}));
    EXPECT_EQ(Router::instance().currentPath(), "/menu");
    EXPECT_TRUE(awaitTask(SecureStorage::getLoginStatus()));

    answer = true;
    menu->signOut();
    ASSERT_TRUE(waitUntil([] { return Router::instance().currentPath() == "/login"; }));
    // The login page must be the only route left, so that going back cannot return to the menu.
    EXPECT_EQ(Router::instance().paths(), QStringList{"/login"});
    EXPECT_FALSE(awaitTask(SecureStorage::getLoginStatus()));
    EXPECT_FALSE(awaitTask(SecureStorage::getStoreId()).has_value());
    EXPECT_FALSE(awaitTask(SecureStorage::getBusinessName()).has_value());
    // The session and the member's identity leave the device with the sign-out.
    EXPECT_FALSE(awaitTask(SecureStorage::getRefreshToken()).has_value());
    EXPECT_FALSE(awaitTask(SecureStorage::getUserName()).has_value());
}

// Gives the row and its metadata different values for the same things, so that the checks can tell
// which of the two was written.
TEST_F(MenuAndStoreTest, StoreUpdateKeepsTheMetadataItDoesNotEdit)
{
    const Json metadata{{"created_by", "owner-1"}, {"mobile_number", "+911234567890"},
                        {"merchant_name", "Old Merchant"}, {"upi_id", "old@upi"}, {"email", "meta@shop.in"},
                        {"tax_id", "META-TAX"}, {"logo", "https://cdn.example/old.png"}, {"website", "old.example"}};
    backend->sql("UPDATE stores SET metadata = ? WHERE id = ?", {metadata.dump(), shop.storeId});

    StoresettingsService service(BackendClient::instance());
    // The fields are given by position. The single address is expected in both location and
    // address, and the missing image must clear the old logo to null.
    const bool updated = awaitTask(service.updateStoreSettings(StoresettingsService::StoreFields{
        "New Name", "12 Market Road", "+919876543210", "hello@shop.in", "GST-42", "New Merchant", "new@upi",
        std::nullopt, "shop.example"}));
    ASSERT_TRUE(updated);

    const Json row = storeRow();
    EXPECT_EQ(row["name"], "New Name");
    EXPECT_EQ(row["location"], "12 Market Road");
    EXPECT_EQ(row["address"], "12 Market Road");
    EXPECT_EQ(row["tax_id"], "GST-42");
    // The phone, email and tax id in the metadata keep their old values although new ones were
    // passed, and created_by survives too. An ordered_json compares its keys in order, so the
    // update must also keep their order.
    EXPECT_EQ(row["metadata"],
              (Json{{"created_by", "owner-1"}, {"mobile_number", "+911234567890"}, {"merchant_name", "New Merchant"},
                    {"upi_id", "new@upi"}, {"email", "meta@shop.in"}, {"tax_id", "META-TAX"}, {"logo", nullptr},
                    {"website", "shop.example"}}));

    // The settings controller reads it back and keeps the row's values on the device.
    auto *settings = ControllerRegistry::instance().put(new StoresettingsController(BackendClient::instance()));
    // Waits for the loading to end as well as for the settings, so that the properties and the
    // stored values below are read after the fetch is done.
    ASSERT_TRUE(waitUntil([settings] { return settings->storeSettings().has_value() && !settings->isLoading(); }));
    EXPECT_EQ(settings->property("merchantName").toString(), "New Merchant");
    // Both tax ids are still in the database: GST-42 in the row and META-TAX in the metadata. The
    // row's value has to win.
    EXPECT_EQ(settings->property("taxId").toString(), "GST-42");
    EXPECT_EQ(awaitTask(SecureStorage::getUpiId()).value_or(""), "new@upi");
    EXPECT_EQ(awaitTask(SecureStorage::getTaxId()).value_or(""), "GST-42");
}

// Each call meets the missing store id in its own way: fetch and upload give an empty result,
// while update throws. The controller turns that into false, without a message to the member.
TEST_F(MenuAndStoreTest, NoStoreIdMeansNoRequestAndNoUpdate)
{
    // Closing the session is what takes the store id away; it has to happen before the service and
    // the controller are used.
    Session::close(BackendClient::instance());
    StoresettingsService service(BackendClient::instance());
    EXPECT_FALSE(awaitTask(service.fetchStoreSettings()).has_value());
    EXPECT_THROW(awaitTask(service.updateStoreSettings({})), std::runtime_error);
    EXPECT_FALSE(awaitTask(service.uploadStoreImage("/nonexistent/logo.png")).has_value());

    auto *settings = ControllerRegistry::instance().put(new StoresettingsController(BackendClient::instance()));
    Messenger::instance().clearHistory();
    EXPECT_FALSE(awaitTask(settings->updateStoreSettings()));
    EXPECT_TRUE(Messenger::instance().history().isEmpty());
}

TEST_F(MenuAndStoreTest, LogoUploadsIntoTheStoresFolder)
{
    QTemporaryDir pick;
    const QString path = pick.filePath("logo.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\x89PNG\r\n\x1a\n-not-really-an-image", 27));
    // Closing writes out the buffered bytes, so the upload finds the whole file on disk.
    file.close();

    StoresettingsService service(BackendClient::instance());
    const auto address = awaitTask(service.uploadStoreImage(path));
    ASSERT_TRUE(address.has_value());
    const QString id = QString::fromStdString(shop.storeId);
    // The store id appears twice, as the folder and as the start of the file name: for an id of 7
    // the key would be store-assets/7/7-logo.png.
    EXPECT_EQ(*address, "store-assets/" + id + "/" + id + "-logo.png") << "the key, not this terminal's address";
}

} // namespace
} // namespace orvek::test
