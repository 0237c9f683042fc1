#pragma once

#include <array>
#include <cstddef>

// The things a store names, and the most characters each name may have: enough for
// any real name, few enough that it fits on the tile, the receipt line or the picker
// where it is shown.
namespace orvek::names {

enum class NameKind {
    Store,
    Category,
    Product,
    Tax,
    Role,
    PriceList,
    PortionType,
    Member,
    Customer,
    Printer,
    Floor,
    RestaurantTable,
    CashDrawer,
};

struct NameKindBound
{
    NameKind kind;
    const char *text; // how the screens' views name the kind
    std::size_t longest;
};

inline constexpr std::array kNameBounds = {
    NameKindBound{NameKind::Store, "store", 100},
    NameKindBound{NameKind::Category, "category", 50},
    NameKindBound{NameKind::Product, "product", 100},
    NameKindBound{NameKind::Tax, "tax", 40},
    NameKindBound{NameKind::Role, "role", 40},
    NameKindBound{NameKind::PriceList, "price_list", 50},
    NameKindBound{NameKind::PortionType, "portion_type", 30},
    NameKindBound{NameKind::Member, "member", 60},
    NameKindBound{NameKind::Customer, "customer", 100},
    NameKindBound{NameKind::Printer, "printer", 50},
    NameKindBound{NameKind::Floor, "floor", 50},
    NameKindBound{NameKind::RestaurantTable, "table", 30},
    NameKindBound{NameKind::CashDrawer, "cash_drawer", 50},
};

constexpr std::size_t longestName(NameKind kind)
{
    for (const auto &bound : kNameBounds)
        if (bound.kind == kind)
            return bound.longest;
    return 0;
}

} // namespace orvek::names
