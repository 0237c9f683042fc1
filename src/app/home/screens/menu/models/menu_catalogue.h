#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace orvek {

// What the menu does once a screen it opened returns true.
enum class MenuReload {
    None,
    Figures,      // the quick figures and the names
    Catalogue,    // categories and products of the sales screen
    StoreDetails, // figures, names, the store profile and the logo
    Floors,       // the floors of the table board
};

// How a menu entry opens its target.
enum class MenuTarget {
    Route,         // a named route
    ExternalLink,  // a configuration link opened outside the application
};

struct MenuItem
{
    QString title;    // translation key
    QString subtitle; // translation key
    QString icon;
    QString color;
    QString route;           // route name, or the configuration key of an external link
    QStringList permissions; // any one of them shows it; none: shown to every member
    MenuTarget target = MenuTarget::Route;
    MenuReload reload = MenuReload::None;
    // Offered only to stores of this country (ISO code); empty: to every store.
    QString country = {};

    // Screens that report a change with the result true are waited for.
    bool awaitsResult() const { return reload != MenuReload::None; }
    QVariantMap toVariant() const;
};

struct MenuCategory
{
    QString title; // translation key
    QString icon;
    QString color;
    QList<MenuItem> items;

    QVariantMap toVariant() const;
};

enum class QuickActionKind { NewSale, AddProduct, CloseCash };

struct QuickAction
{
    QuickActionKind kind;
    QString label; // translation key
    QString icon;
    QString color;
    QStringList permissions;

    QVariantMap toVariant() const;
};

using PermissionCheck = std::function<bool(const QString &code)>;

// The main menu as the member may see it: items the member's codes do not allow, and
// items of another country than the store's (none while it is not known), are left
// out, and a category left without items is left out as a whole.
QList<MenuCategory> filteredMenuCategories(const PermissionCheck &allowed, const QString &storeCountry = {});
QList<QuickAction> filteredQuickActions(const PermissionCheck &allowed);

// Looks an entry up by its title key (the view hands back what it shows).
const MenuItem *findMenuItem(const QString &title);

// The category that starts expanded.
inline constexpr auto initiallyExpandedCategory = "sales_cat";
// Members with this code see the quick figures of the open cash sequence.
inline constexpr auto quickFiguresPermission = "cash.close.perform";

} // namespace orvek
