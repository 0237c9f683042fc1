/*
 * Holds the fixed tables of menu categories and quick actions and works out which of them a member
 * gets to see. The filters run a permission check over the tables, for the menu also the store's
 * country, and return copies that toVariant turns into maps for the page. findMenuItem goes the
 * other way, from a tapped title to the table's own entry, where the controller reads what to open
 * and what to reload.
 */
#include "home/screens/menu/models/menu_catalogue.h"

#include <algorithm>

namespace orvek {

namespace {

// The defaults describe an entry that shows for everyone and refreshes nothing when its screen
// closes.
MenuItem route(QString title, QString subtitle, QString icon, QString color, QString path,
               QStringList permissions = {}, MenuReload reload = MenuReload::None)
{
    // Values go in by position and five of them are strings, so a swap would still compile: keep
    // them in the order of MenuItem's fields. The country is not given and stays empty, which the
    // filter takes as everywhere.
    return MenuItem{std::move(title), std::move(subtitle), std::move(icon), std::move(color),
                    std::move(path), std::move(permissions), MenuTarget::Route, reload};
}

// Works on its own copy and returns it, so it can wrap a route() call inside the table.
MenuItem inCountry(MenuItem item, QString country)
{
    item.country = std::move(country);
    return item;
}

// The configuration key takes the place a path has in a route, and openMenuItem looks its value up
// when tapped. With no permissions, a link shows for everyone.
MenuItem link(QString title, QString subtitle, QString icon, QString color, QString configKey)
{
    return MenuItem{std::move(title), std::move(subtitle), std::move(icon), std::move(color),
                    std::move(configKey), {}, MenuTarget::ExternalLink, MenuReload::None};
}

const QList<MenuCategory> &menuCatalogue()
{
    // Built once on the first call and const from then on, so pointers to its entries stay valid
    // until the program ends. A category's title is also the key under which Menucontroller
    // remembers it as unfolded, so renaming one affects that too.
    static const QList<MenuCategory> catalogue = {
        {"sales_cat", "cart", "#1E88E5",
         {route("Bills", "View and manage your sales bills", "receipt", "#1E88E5", "/bills",
                {"pos.invoice.view"}, MenuReload::Figures),
          route("Customers", "Manage customers informations", "people", "#43A047", "/customers",
                {"customer.view"}),
          route("Close Cash", "Close daily cash register", "cash", "#F4511E", "/closecash",
                {"cash.close.perform"}, MenuReload::Figures),
          route("Cash Drawers", "Manage the store's cash drawers", "cash", "#6D4C41", "/cash-drawers",
                {"cash.drawer.view"})}},
        {"reports_cat", "chart", "#8E24AA",
         {route("Reports", "Analyze sales and business performance", "report", "#8E24AA",
                "/reports", {"reports.view"}),
          route("Charts", "View sales charts", "chart", "#3949AB", "/charts", {"charts.view"})}},
        {"stock_cat", "box", "#00897B",
         {route("Products", "Manage and track your inventory items", "box", "#00897B",
                "/products", {"catalog.product.view"}, MenuReload::Catalogue),
          route("Taxes", "Configure GST and tax rules", "percent", "#6D4C41", "/taxsettings",
                {"tax.settings.view"}),
          route("Price List", "Manage price list", "tag", "#C0CA33", "/price-list",
                {"price_list.view"})}},
        {"devices_cat", "devices", "#546E7A",
         {route("Printers", "Connect and set up receipt printers", "printer", "#546E7A", "/printer"),
          route("Label Pinter", "Connect and set up label printers", "label", "#5E35B1",
                "/label-printer"),
          route("Weighing Scale", "Pair and manage digital weighing scales", "scale", "#00ACC1",
                "/devices"),
          route("Screen printer", "Manage and view screen printers", "screen", "#3949AB",
                "/screen-printer")}},
        {"restaurant_settings_cat", "restaurant", "#D81B60",
         {route("General Settings", "Manage restaurant general settings", "settings", "#D81B60",
                "/restaurant-settings", {"pos.kot"}),
          route("Floor Plan", "Design and manage floor plan", "floor", "#7CB342", "/floor-plan",
                {"floor_plan.view"}, MenuReload::Floors),
          route("Portions", "Manage product portions", "portion", "#FB8C00", "/product-portions",
                {"catalog.portion.view"})}},
        {"settings_cat", "settings", "#455A64",
         {route("Store Details", "Manage store information and settings", "store", "#455A64",
                "/storesettings", {"store.settings.view"}, MenuReload::StoreDetails),
          // Whoever may see, add, change or remove members or roles: the screen offers each
          // what their role allows.
          route("User & Roles", "Manage users and their permissions", "people", "#1E88E5", "/users",
                {"users.manage", "users.view", "users.create", "users.edit", "users.delete", "roles.view",
                 "roles.create", "roles.edit", "roles.delete", "roles.permissions.manage"}),
          route("Localisation", "Change app region & currency settings", "globe", "#00897B",
                "/localisation", {"localisation.view"}),
          route("Payment Methods", "Manage payment methods", "card", "#43A047",
                "/paymentsettings", {"store.payment_method.view"}),
          route("Print Templates", "Manage print templates", "template", "#8E24AA",
                "/print-templates", {"print_template.view"}),
          // The Saudi tax authority's e-invoicing: nothing a store elsewhere can register for.
          inCountry(route("ZATCA Integration", "Register for e-invoicing", "receipt", "#00897B",
                          "/zatca-integration", {"integration.zatca.view"}),
                    QStringLiteral("SA"))}},
        {"help_support_cat", "help", "#F4511E",
         {link("Contact", "Get support and help", "support", "#F4511E", "SUPPORT_URL"),
          link("Documentation", "Read the docs", "docs", "#3949AB", "DOCS_URL"),
          route("Feedback", "Send us your feedback", "feedback", "#FB8C00", "/feedback")}},
    };
    return catalogue;
}

const QList<QuickAction> &quickActionCatalogue()
{
    static const QList<QuickAction> actions = {
        {QuickActionKind::NewSale, "New Sale", "cart", "#1E88E5", {}},
        {QuickActionKind::AddProduct, "Add Product", "add", "#43A047", {"catalog.product.create"}},
        {QuickActionKind::CloseCash, "Close Cash", "cash", "#F4511E", {"cash.close.perform"}},
    };
    return actions;
}

// One permission of the list is enough: of users.manage and users.view, holding only the second
// will do. An empty check refuses whatever names a permission, since calling an empty function
// would throw.
bool shown(const QStringList &permissions, const PermissionCheck &allowed)
{
    return permissions.isEmpty()
           || (allowed && std::any_of(permissions.cbegin(), permissions.cend(), allowed));
}

} // namespace

// Permissions, country, target and reload are left out; a tap sends back the title, and the
// controller finds the rest in the table. For a link, "route" carries the configuration key.
QVariantMap MenuItem::toVariant() const
{
    return {{"title", title}, {"subtitle", subtitle}, {"icon", icon}, {"color", color},
            {"route", route}};
}

QVariantMap MenuCategory::toVariant() const
{
    QVariantList list;
    for (const auto &item : items)
        list.append(item.toVariant());
    return {{"title", title}, {"icon", icon}, {"color", color}, {"items", list}};
}

QVariantMap QuickAction::toVariant() const
{
    // The kind travels as its enum number, which runQuickAction casts back.
    return {{"kind", static_cast<int>(kind)}, {"label", label}, {"icon", icon}, {"color", color}};
}

QList<MenuCategory> filteredMenuCategories(const PermissionCheck &allowed, const QString &storeCountry)
{
    QList<MenuCategory> result;
    for (const auto &category : menuCatalogue()) {
        // Starts with the heading only and collects copies of the entries, so the shared table is
        // left as it is.
        MenuCategory visible{category.title, category.icon, category.color, {}};
        for (const auto &item : category.items) {
            // Case does not matter, so "sa" matches "SA". A store country that is still empty
            // matches no entry that names one.
            const bool inStoreCountry = item.country.isEmpty() || item.country.compare(storeCountry, Qt::CaseInsensitive) == 0;
            if (inStoreCountry && shown(item.permissions, allowed))
                visible.items.append(item);
        }
        // A category with no entries left is dropped. A member without rights keeps the devices
        // and help categories, whose entries name no permission, but loses sales, where all four
        // entries do.
        if (!visible.items.isEmpty())
            result.append(std::move(visible));
    }
    return result;
}

QList<QuickAction> filteredQuickActions(const PermissionCheck &allowed)
{
    QList<QuickAction> result;
    // With no rights at all only New Sale is left, the one action without a permission.
    for (const auto &action : quickActionCatalogue()) {
        if (shown(action.permissions, allowed))
            result.append(action);
    }
    return result;
}

// Titles are compared exactly and the first match wins, so each must be unique across all
// categories. The result points into the static table and is not the caller's to delete; an
// unknown title gives null.
const MenuItem *findMenuItem(const QString &title)
{
    for (const auto &category : menuCatalogue()) {
        for (const auto &item : category.items) {
            if (item.title == title)
                return &item;
        }
    }
    return nullptr;
}

} // namespace orvek
