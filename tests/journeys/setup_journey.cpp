// An owner sets the store up before the first customer: a tax made, corrected and
// removed again, a role for the counter and a cashier who holds it (who then signs in
// with her own PIN, and whom the owner signs out of every terminal), and shelf labels
// of a product printed at the label printer.
// The product's picture and the bulk upload have journeys of their own.
#include "journeys/shop_journey.h"

#include "json/ordered_json.h"

#include <algorithm>

namespace orvek::journey {
namespace {

class SetupJourney : public ShopJourneyWithPrinter
{
protected:
    static constexpr auto cashierPin = "135790";

    void backHome()
    {
        while (screen.route() != "/home")
            screen.click("backButton");
    }

    // Home's menu page, from wherever the journey is.
    void showMenuPage()
    {
        backHome();
        screen.waitUntil([this] { return !screen.control("homePages")->property("rebuilding").toBool(); },
                         "the home pages built");
        // Home may still be sliding to the page it keeps for the member.
        screen.waitUntil(
            [this] { return screen.standsStill() && (screen.shows("menuScroller") || screen.shows("topBarLogo")); },
            "home's menu page or its sales page, standing still");
        if (!screen.shows("menuScroller"))
            goToMenu();
    }

    void openMenuEntry(const char *category, const char *item)
    {
        showMenuPage();
        openFromMenu(category, item);
    }

    std::vector<nlohmann::ordered_json> taxesNamed(const char *name)
    {
        return app->sql("SELECT name, rate FROM tax_configurations WHERE name = ?", {name});
    }

    // Under the name field: its count of the 40 characters a tax takes, the reason a
    // longer name cannot be saved, and the store's "GST 5%" refusing its lower-case twin.
    void refuseNamesATaxCannotTake()
    {
        const std::int64_t taxes = app->sql("SELECT COUNT(*) AS n FROM tax_configurations")[0]["n"].get<std::int64_t>();
        screen.type("nameField", QString(41, u'T'));
        screen.waitForText(QStringLiteral("41/40"));
        screen.waitForText(QStringLiteral("A name takes at most 40 characters"));
        screen.type("rateField", "5");
        screen.click("saveButton");
        screen.waitForText(QStringLiteral("A name takes at most 40 characters"));
        shoot(QStringLiteral("setup-tax-name-too-long"));
        screen.type("nameField", "gst 5%");
        screen.waitForText(QStringLiteral("6/40"));
        screen.click("saveButton");
        screen.waitForText(QStringLiteral("This tax name is already in use."));
        EXPECT_EQ(screen.route(), "/create-tax-settings");
        EXPECT_EQ(app->sql("SELECT COUNT(*) AS n FROM tax_configurations")[0]["n"], taxes) << "nothing stored";
    }

    void createEditAndDeleteATax()
    {
        openMenuEntry("stock_cat", "Taxes");
        screen.click("addTaxButton");
        refuseNamesATaxCannotTake();
        screen.type("nameField", "Service Tax");
        screen.type("rateField", "7.5");
        screen.click("saveButton");
        screen.waitUntil([this] { return screen.route() == "/taxsettings"; }, "the tax list after the create");
        screen.waitForText(QStringLiteral("Service Tax"));
        ASSERT_EQ(taxesNamed("Service Tax").size(), 1u);
        EXPECT_EQ(taxesNamed("Service Tax")[0]["rate"], 7.5);

        // The list narrowed to the new tax, whose edit button opens it filled in.
        screen.type("searchField", "Service");
        screen.waitUntil([this] { return !screen.showsText(QStringLiteral("GST 5%")); }, "the list narrowed");
        screen.click("editTaxButton");
        screen.waitUntil([this] { return textOf("nameField") == QLatin1String("Service Tax"); },
                         "the editor with the tax's name");
        screen.type("nameField", "Service Charge");
        screen.type("rateField", "8");
        shoot(QStringLiteral("setup-tax-editor"));
        screen.click("saveButton");
        screen.waitUntil([this] { return screen.route() == "/taxsettings"; }, "the tax list after the edit");
        screen.waitUntil([this] { return taxesNamed("Service Charge").size() == 1; }, "the tax renamed in the backend");
        EXPECT_EQ(taxesNamed("Service Charge")[0]["rate"], 8);
        EXPECT_TRUE(taxesNamed("Service Tax").empty());
        screen.type("searchField", "Service");
        screen.waitForText(QStringLiteral("Service Charge"));

        // Deleted after the question: gone from the list and the backend.
        screen.click("deleteTaxButton");
        screen.click("dialogConfirmButton");
        screen.waitUntil([this] { return taxesNamed("Service Charge").empty(); }, "the tax deleted in the backend");
        screen.waitUntil([this] { return !screen.showsText(QStringLiteral("Service Charge")); },
                         "the tax gone from the list");
    }

    // Users & Roles: a role for the counter with the sales rights and "Users: edit", then a
    // cashier given it.
    void addARoleAndACashier()
    {
        openMenuEntry("settings_cat", "User & Roles");
        screen.clickText(QStringLiteral("Roles"), "tabs");
        screen.click("addRoleButton");
        // The list's add button, left behind, keeps no tooltip over the editor.
        screen.waitUntil([this] { return screen.route() == "/create-role" && screen.standsStill(); }, "the role editor");
        EXPECT_FALSE(screen.showsText(QStringLiteral("Add Role")));
        screen.type("nameField", "Counter Staff");
        screen.type("permissionSearchField", "Sales");
        screen.click("selectAllBox");
        screen.type("permissionSearchField", "Users: edit");
        screen.waitUntil([this] { return !screen.showsText(QStringLiteral("Users: delete")); }, "the rights narrowed");
        screen.click("selectAllBox");
        shoot(QStringLiteral("setup-role-editor"));
        screen.click("saveButton");
        screen.waitUntil([this] { return screen.route() == "/users"; },
                         "the roles list after the save");
        screen.waitForText(QStringLiteral("Counter Staff"));
        const auto roles = app->sql("SELECT id FROM store_roles WHERE name = 'Counter Staff'");
        ASSERT_EQ(roles.size(), 1u);
        const auto grants = app->sql("SELECT p.code FROM store_role_permissions g JOIN auth_permissions p "
                                     "ON p.id = g.permission_id WHERE g.store_role_id = ? AND g.allowed = 1",
                                     {roles[0]["id"]});
        EXPECT_TRUE(std::any_of(grants.begin(), grants.end(), [](const auto &row) { return row["code"] == "pos.sale"; }));
        EXPECT_TRUE(std::any_of(grants.begin(), grants.end(), [](const auto &row) { return row["code"] == "users.edit"; }));

        screen.clickText(QStringLiteral("Users"), "tabs");
        screen.click("addUserButton");
        screen.waitUntil([this] { return screen.route() == "/create-user" && screen.standsStill(); }, "the user editor");
        EXPECT_FALSE(screen.showsText(QStringLiteral("Add User")));
        screen.type("nameField", "Anu");
        screen.type("pinField", cashierPin);
        screen.type("confirmPinField", cashierPin);
        screen.click("roleField");
        screen.type("roleSearchField", "Counter");
        screen.clickText(QStringLiteral("Counter Staff"), "rolePickerList");
        screen.waitUntil([this] { return textOf("roleField") == QLatin1String("Counter Staff"); }, "the role chosen");
        shoot(QStringLiteral("setup-user-editor"));
        screen.click("saveButton");
        screen.waitUntil([this] { return screen.route() == "/users"; }, "the users list after the save");
        screen.waitForText(QStringLiteral("Anu"));
        const auto cashier = app->sql("SELECT role_id, is_active, is_owner FROM store_members WHERE display_name = 'Anu'");
        ASSERT_EQ(cashier.size(), 1u);
        EXPECT_EQ(cashier[0]["role_id"], roles[0]["id"]);
        EXPECT_EQ(cashier[0]["is_active"], 1);
        EXPECT_EQ(cashier[0]["is_owner"], 0);
    }

    std::int64_t cashierTerminals(const char *which)
    {
        return app->sql(std::string("SELECT count(*) AS n FROM auth_sign_in_devices d JOIN store_members m ON "
                                    "m.id = d.member_id WHERE m.display_name = 'Anu' AND ")
                            + which)[0]["n"]
            .get<std::int64_t>();
    }

    void signOutToTheDialPad()
    {
        showMenuPage();
        screen.click("signOutButton");
        screen.click("dialogConfirmButton");
        screen.waitUntil([this] { return screen.shows("dialPad"); }, "the sign-in dial pad");
    }

    // The owner signs the cashier out of every terminal from her editor: the token
    // this terminal kept of hers is refused from then on, and her PIN signs her in
    // again all the same, earning the terminal a new one.
    void signTheCashierOutOfEveryTerminal()
    {
        ASSERT_EQ(cashierTerminals("d.revoked_at IS NULL"), 1) << "the cashier's sign-in made this terminal known";
        signOutToTheDialPad();
        signIn(ownerPin);
        openMenuEntry("settings_cat", "User & Roles");
        screen.clickText(QStringLiteral("Users"), "tabs");
        screen.waitForText(QStringLiteral("Anu"));
        screen.click("editUserButton"); // the newest member's card comes first
        screen.waitUntil([this] { return screen.route() == "/create-user" && textOf("nameField") == QLatin1String("Anu"); },
                         "the editor of the cashier");
        screen.click("signOutEverywhereButton");
        screen.waitForText(QStringLiteral("Sign out of all terminals?"));
        screen.waitUntil([this] { return screen.standsStill(); }, "the question standing still");
        shoot(QStringLiteral("setup-sign-out-everywhere"));
        screen.click("dialogConfirmButton");
        screen.waitForText(QStringLiteral("Signed out of all terminals"));
        EXPECT_EQ(cashierTerminals("d.revoked_at IS NULL"), 0);

        signOutToTheDialPad();
        signIn(cashierPin);
        screen.waitForText(QStringLiteral("Anu"), true);
        EXPECT_EQ(cashierTerminals("d.revoked_at IS NULL"), 1) << "a new token for this terminal";
    }

    // Devices, the label printer: a network printer at the stand-in's address, chosen.
    void connectTheLabelPrinter()
    {
        openMenuEntry("devices_cat", "Label Pinter");
        screen.clickText(tr("printer_tab_network"), "tabs");
        screen.type("printerNameField", "Shelf");
        screen.type("ipField", "127.0.0.1");
        // Added by its address, it is the label printer at once: checked, its sample ready.
        screen.click("addPrinterButton");
        screen.waitUntil([this] { return screen.control("printSampleButton")->isEnabled(); },
                         "the label printer connected");
        shoot(QStringLiteral("setup-label-printer"));
    }

    // A product's editor, its labels printed: the bytes at the printer name it and its price.
    void printShelfLabels()
    {
        app->sql("UPDATE products SET tax_id = (SELECT id FROM tax_configurations WHERE name = 'GST 5%') "
                 "WHERE name = 'Masala Tea'");
        openMenuEntry("stock_cat", "Products");
        screen.type("productSearchField", "Masala");
        screen.waitUntil([this] { return !screen.showsText(QStringLiteral("Butter Bun")); }, "the list narrowed");
        screen.click("editProductButton");
        screen.waitUntil([this] { return textOf("nameFieldInput") == QLatin1String("Masala Tea"); },
                         "the editor of the product");
        const int before = printer.completedJobs();
        screen.click("printLabelsButton");
        screen.type("labelCountField", "2");
        screen.click("labelPrintButton");
        ASSERT_TRUE(printer.waitForCompletedJobs(before + 1, int(Screen::stepTimeout().count())));
        const QByteArray label = printer.lastJob();
        EXPECT_TRUE(label.contains("Masala Tea")) << label.toStdString();
        // The store's prices are before tax: the shelf shows what the customer pays.
        EXPECT_TRUE(label.contains("31.50")) << label.toStdString();
        EXPECT_TRUE(label.contains("^PQ2")) << label.toStdString(); // the two labels asked for
        screen.click("cancelButton");
    }
};

TEST_P(SetupJourney, TaxesRoleCashierAndLabels)
{
    signUpStore();
    signIn(ownerPin);
    stockShelves();

    createEditAndDeleteATax();
    addARoleAndACashier();
    connectTheLabelPrinter();
    printShelfLabels();

    // The cashier's own PIN opens the till for her.
    signOutToTheDialPad();
    signIn(cashierPin);
    screen.waitForText(QStringLiteral("Anu"), true);

    signTheCashierOutOfEveryTerminal();
    // "Users: edit" opens the users screen to her: the owner's card offers no edit and
    // says why.
    openMenuEntry("settings_cat", "User & Roles");
    screen.waitUntil([this] { return screen.route() == "/users"; }, "the users screen");
    screen.waitForText(tr("only_owner_changes_owner"));
    shoot(QStringLiteral("setup-users-as-cashier"));
}

INSTANTIATE_JOURNEY(SetupJourney);

} // namespace
} // namespace orvek::journey
