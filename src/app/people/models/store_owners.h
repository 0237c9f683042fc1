#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace orvek {

// The store's active owners and the roles they hold: whoever holds such a role
// may do everything in the store.
struct StoreOwners
{
    QSet<QString> memberIds;
    QSet<QString> roleIds;
};

// Each role of the store (by id) with the permission codes it grants.
using RoleCodes = QHash<QString, QSet<QString>>;

} // namespace orvek
