/*
 * Checks what the menu offers a member and where it leads. Most tests turn a set of codes into a
 * permission check, pass it to the filter functions, in some cases with a country, and compare the
 * titles that remain and their order. Others look at single entries for their route, reload and
 * target, and at the greeting for an hour. The last one walks the full catalogue and looks its
 * keys up in the translation tables.
 */
#include "home/screens/menu/controllers/menucontroller.h"
#include "home/screens/menu/models/menu_catalogue.h"
#include "core/translations/app_translations.h"

#include <QSet>
#include <gtest/gtest.h>

namespace orvek {
namespace {

// The set is captured by value, so the check stays valid after the argument is gone. An empty set
// denies every code.
PermissionCheck granting(QSet<QString> codes)
{
    return [codes](const QString &code) { return codes.contains(code); };
}

QStringList titles(const QList<MenuCategory> &categories)
{
    QStringList list;
    for (const auto &category : categories)
        list.append(category.title);
    return list;
}

// An absent category and one without items both give an empty list; where that difference matters,
// check titles() instead.
QStringList itemTitles(const QList<MenuCategory> &categories, const QString &category)
{
    for (const auto &c : categories) {
        if (c.title == category) {
            QStringList list;
            for (const auto &item : c.items)
                list.append(item.title);
            return list;
        }
    }
    return {};
}

QStringList actionLabels(const QList<QuickAction> &actions)
{
    QStringList list;
    for (const auto &action : actions)
        list.append(action.label);
    return list;
}

// The codes behind the guarded entries and quick actions. A new guarded entry needs its code here,
// or the tests that expect the full menu will not see it. users.manage is enough for the users
// entry, so the other user and role codes are left out.
const QSet<QString> everyMenuCode = {
    "cash.close.perform", "catalog.product.create", "pos.invoice.view", "customer.view", "reports.view",
    "charts.view", "catalog.product.view", "tax.settings.view", "price_list.view", "pos.kot", "floor_plan.view",
    "catalog.portion.view", "store.settings.view", "users.manage", "localisation.view",
    "store.payment_method.view", "print_template.view", "cash.drawer.view", "integration.zatca.view"};

// Both lists are complete and in order, so an extra or moved category fails a row just as a
// missing one does.
struct FilterCase
{
    const char *what;
    QSet<QString> codes;
    QStringList categories;
    QStringList quickActions;
};

TEST(MenuFilter, ShowsWhatTheMembersCodesAllow)
{
    // Devices, help and New Sale need no code, so they stand in each row. A category with no
    // permitted entry disappears as a whole: cash.drawer.view alone brings back sales_cat, while
    // catalog.product.create adds a quick action and no category.
    const FilterCase cases[] = {
        {"no codes", {}, {"devices_cat", "help_support_cat"}, {"New Sale"}},
        {"every code",
         everyMenuCode,
         {"sales_cat", "reports_cat", "stock_cat", "devices_cat", "restaurant_settings_cat", "settings_cat",
          "help_support_cat"},
         {"New Sale", "Add Product", "Close Cash"}},
        {"kitchen tickets only", {"pos.kot"}, {"devices_cat", "restaurant_settings_cat", "help_support_cat"}, {"New Sale"}},
        {"cash close", {"cash.close.perform"}, {"sales_cat", "devices_cat", "help_support_cat"}, {"New Sale", "Close Cash"}},
        {"cash drawers", {"cash.drawer.view"}, {"sales_cat", "devices_cat", "help_support_cat"}, {"New Sale"}},
        {"product creation adds no menu entry", {"catalog.product.create"}, {"devices_cat", "help_support_cat"},
         {"New Sale", "Add Product"}},
        {"a code the menu does not read", {"pos.sale", "stock.adjust"}, {"devices_cat", "help_support_cat"}, {"New Sale"}},
        // Whoever may do anything on the users screen reaches it, not only "users.manage".
        {"users: edit", {"users.edit"}, {"devices_cat", "settings_cat", "help_support_cat"}, {"New Sale"}},
        {"users: create", {"users.create"}, {"devices_cat", "settings_cat", "help_support_cat"}, {"New Sale"}},
        {"roles: view", {"roles.view"}, {"devices_cat", "settings_cat", "help_support_cat"}, {"New Sale"}},
        {"role permissions: manage", {"roles.permissions.manage"}, {"devices_cat", "settings_cat", "help_support_cat"},
         {"New Sale"}},
    };
    for (const auto &c : cases) {
        const auto allowed = granting(c.codes);
        EXPECT_EQ(titles(filteredMenuCategories(allowed)), c.categories) << c.what;
        EXPECT_EQ(actionLabels(filteredQuickActions(allowed)), c.quickActions) << c.what;
        // Picks the rows where settings_cat opened through a user or role code; there User & Roles
        // must be the only entry. The row with every code also holds store.settings.view and is
        // skipped, because its settings have more entries.
        if (c.categories.contains("settings_cat") && !c.codes.contains("store.settings.view"))
            EXPECT_EQ(itemTitles(filteredMenuCategories(allowed), "settings_cat"), QStringList{"User & Roles"}) << c.what;
    }
}

TEST(MenuFilter, KeepsTheItemOrderAndDropsOnlyDeniedItems)
{
    // The country is passed because one settings entry depends on it as well as on its code; with
    // IN the same codes would give five settings entries instead of six.
    const auto all = filteredMenuCategories(granting(everyMenuCode), QStringLiteral("SA"));
    // The outer parentheses keep the macro from splitting the braced list at its commas. Lists of
    // one title do without them.
    EXPECT_EQ(itemTitles(all, "sales_cat"), (QStringList{"Bills", "Customers", "Close Cash", "Cash Drawers"}));
    EXPECT_EQ(itemTitles(all, "reports_cat"), (QStringList{"Reports", "Charts"}));
    EXPECT_EQ(itemTitles(all, "stock_cat"), (QStringList{"Products", "Taxes", "Price List"}));
    EXPECT_EQ(itemTitles(all, "devices_cat"),
              (QStringList{"Printers", "Label Pinter", "Weighing Scale", "Screen printer"}));
    EXPECT_EQ(itemTitles(all, "restaurant_settings_cat"), (QStringList{"General Settings", "Floor Plan", "Portions"}));
    EXPECT_EQ(itemTitles(all, "settings_cat"),
              (QStringList{"Store Details", "User & Roles", "Localisation", "Payment Methods", "Print Templates",
                           "ZATCA Integration"}));
    EXPECT_EQ(itemTitles(all, "help_support_cat"), (QStringList{"Contact", "Documentation", "Feedback"}));

    // One code from each of four categories, so each of them must shrink to a single entry, with
    // none of its neighbours left in.
    const auto some = filteredMenuCategories(
        granting({"customer.view", "tax.settings.view", "floor_plan.view", "integration.zatca.view"}),
        QStringLiteral("SA"));
    EXPECT_EQ(itemTitles(some, "sales_cat"), QStringList{"Customers"});
    EXPECT_EQ(itemTitles(some, "settings_cat"), QStringList{"ZATCA Integration"});
    EXPECT_EQ(itemTitles(some, "stock_cat"), QStringList{"Taxes"});
    EXPECT_EQ(itemTitles(some, "restaurant_settings_cat"), QStringList{"Floor Plan"});
}

// E-invoicing with the Saudi authority is offered to stores that signed up in Saudi Arabia.
TEST(MenuFilter, OffersEInvoicingOnlyInTheAuthoritysCountry)
{
    const struct
    {
        const char *country;
        bool offered;
    } cases[] = {{"SA", true}, {"sa", true}, {"IN", false}, {"AE", false}, {"", false}};
    // The country matches in either letter case, and an empty one counts as elsewhere.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.country);
        const auto menu = filteredMenuCategories(granting(everyMenuCode), QString::fromLatin1(c.country));
        EXPECT_EQ(itemTitles(menu, "settings_cat").contains("ZATCA Integration"), c.offered);
        // The sixth entry is the e-invoicing one. Counting the rest shows that the country removes
        // nothing else.
        EXPECT_EQ(itemTitles(menu, "settings_cat").size(), c.offered ? 6 : 5);
    }
    // A member who may open it but works for a store elsewhere has no settings entry left.
    EXPECT_FALSE(titles(filteredMenuCategories(granting({"integration.zatca.view"}), QStringLiteral("IN")))
                     .contains("settings_cat"));
}

TEST(MenuFilter, OnlyChangeReportingScreensAreAwaited)
{
    struct Case { const char *title; const char *route; MenuReload reload; MenuTarget target; };
    // For a route target the route is a path inside the app; for an external link it holds a name
    // such as SUPPORT_URL in place of a path. Bills and Close Cash ask for the same reload,
    // Figures.
    const Case cases[] = {
        {"Bills", "/bills", MenuReload::Figures, MenuTarget::Route},
        {"Close Cash", "/closecash", MenuReload::Figures, MenuTarget::Route},
        {"Products", "/products", MenuReload::Catalogue, MenuTarget::Route},
        {"Store Details", "/storesettings", MenuReload::StoreDetails, MenuTarget::Route},
        {"Floor Plan", "/floor-plan", MenuReload::Floors, MenuTarget::Route},
        {"Customers", "/customers", MenuReload::None, MenuTarget::Route},
        {"Weighing Scale", "/devices", MenuReload::None, MenuTarget::Route},
        {"Contact", "SUPPORT_URL", MenuReload::None, MenuTarget::ExternalLink},
        {"Documentation", "DOCS_URL", MenuReload::None, MenuTarget::ExternalLink},
    };
    for (const auto &c : cases) {
        // The lookup goes by title alone, with no permission check or country.
        const MenuItem *item = findMenuItem(c.title);
        // The item is dereferenced next, so an unknown title has to end the test here.
        ASSERT_NE(item, nullptr) << c.title;
        EXPECT_EQ(item->route, c.route) << c.title;
        EXPECT_EQ(item->reload, c.reload) << c.title;
        EXPECT_EQ(item->target, c.target) << c.title;
    }
}

TEST(MenuGreeting, ChangesAtNoonAndAtFive)
{
    // Each change is tested from both sides: 11 and 12 for noon, 16 and 17 for five. Hours 0 and
    // 23 are the ends of the day.
    const std::pair<int, const char *> cases[] = {
        {0, "good_morning"}, {11, "good_morning"}, {12, "good_afternoon"},
        {16, "good_afternoon"}, {17, "good_evening"}, {23, "good_evening"}};
    for (const auto &[hour, key] : cases)
        EXPECT_EQ(Menucontroller::greetingKey(hour), key) << hour;
}

// The menu names its categories, entries and quick actions by translation keys: a
// key missing from a table shows as the key itself, in English, in that language.
TEST(MenuCatalogue, EveryTitleIsInEveryTable)
{
    // Every entry: all rights, and the one country with an entry of its own.
    const PermissionCheck everything = [](const QString &) { return true; };
    QStringList keys;
    for (const MenuCategory &category : filteredMenuCategories(everything, QStringLiteral("SA"))) {
        keys.append(category.title);
        for (const MenuItem &item : category.items)
            keys << item.title << item.subtitle;
    }
    for (const QuickAction &action : filteredQuickActions(everything))
        keys.append(action.label);
    // With few or no keys the loops below would prove little or nothing, so the list must first be
    // of a plausible size.
    ASSERT_GT(keys.size(), 20);
    // A language without a table gets an empty one from value(), so it fails for each key instead
    // of being passed over.
    const auto &tables = AppTranslations::instance().keys();
    for (const QString &language : AppTranslations::languages())
        for (const QString &key : std::as_const(keys))
            EXPECT_TRUE(tables.value(language).contains(key)) << language.toStdString() << " has no \"" << key.toStdString() << "\"";
}

} // namespace
} // namespace orvek
