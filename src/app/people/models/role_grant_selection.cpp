/*
 * Holds the state behind the role editor's tick list. A catalogue load creates one grant per
 * entry, the role's stored grants then fill the selection, and ticking adds to or removes from it.
 * An id counts as ticked when it is in selection_, and an absent id is treated as "" throughout.
 * Load the catalogue before applying a role's grants, since loading clears the selection.
 */
#include "people/models/role_grant_selection.h"

#include <algorithm>

namespace orvek {

namespace {

StoreRolePermissionsModel roleGrant(const QString &permissionId, bool allowed)
{
    StoreRolePermissionsModel grant;
    grant.permissionId = permissionId;
    grant.allowed = allowed;
    return grant;
}

} // namespace

void RoleGrantSelection::setCatalogue(QList<AuthPermissionModel> catalogue)
{
    catalogue_ = std::move(catalogue);
    grants_.clear();
    for (const AuthPermissionModel &entry : catalogue_)
        grants_.append(roleGrant(entry.id.value_or(QString()), false));
    selection_.clear();
}

// Replaces the selection, then brings `allowed` in grants_ into line with it. A stored grant whose
// id is not in the catalogue stays selected too, and so appears in selectedIds().
void RoleGrantSelection::applyRoleGrants(const QList<StoreRolePermissionsModel> &grants)
{
    selection_.clear();
    // Comparing an unset optional with true gives false, so a grant without `allowed` is skipped.
    for (const StoreRolePermissionsModel &grant : grants)
        if (grant.allowed == true)
            selection_.append(roleGrant(grant.permissionId.value_or(QString()), true));
    for (StoreRolePermissionsModel &grant : grants_)
        grant.allowed = isSelected(grant.permissionId.value_or(QString()));
}

QList<AuthPermissionModel> RoleGrantSelection::filtered() const
{
    // Both sides are lower-cased, so " Edit " finds "Product editing".
    const QString wanted = search_.trimmed().toLower();
    if (wanted.isEmpty())
        return catalogue_;
    QList<AuthPermissionModel> matching;
    for (const AuthPermissionModel &entry : catalogue_)
        if (entry.name.value_or(QString()).toLower().contains(wanted))
            matching.append(entry);
    return matching;
}

QList<AuthPermissionModel> RoleGrantSelection::filteredChoosable() const
{
    QList<AuthPermissionModel> choosable = filtered();
    choosable.removeIf([this](const AuthPermissionModel &entry) { return blocks_.contains(entry.id.value_or(QString())); });
    return choosable;
}

int RoleGrantSelection::choosableFilteredCount() const
{
    return static_cast<int>(filteredChoosable().size());
}

bool RoleGrantSelection::areAllFilteredSelected() const
{
    const QList<AuthPermissionModel> shown = filteredChoosable();
    // all_of is true for an empty list, which would report "all selected" when nothing can be
    // chosen.
    if (shown.isEmpty())
        return false;
    return std::all_of(shown.cbegin(), shown.cend(),
                       [this](const AuthPermissionModel &entry) { return isSelected(entry.id.value_or(QString())); });
}

bool RoleGrantSelection::isSelected(const QString &permissionId) const
{
    return std::any_of(selection_.cbegin(), selection_.cend(), [&](const StoreRolePermissionsModel &grant) {
        return grant.permissionId.value_or(QString()) == permissionId;
    });
}

// The pointer leads into grants_ and holds only until that list is next changed.
const StoreRolePermissionsModel *RoleGrantSelection::grantFor(const QString &permissionId) const
{
    for (const StoreRolePermissionsModel &grant : grants_)
        if (grant.permissionId.value_or(QString()) == permissionId)
            return &grant;
    return nullptr;
}

void RoleGrantSelection::toggle(const QString &permissionId, bool ticked)
{
    const StoreRolePermissionsModel *grant = grantFor(permissionId);
    // A blocked id keeps its present state, whether ticked or not.
    if (!grant || blocks_.contains(permissionId))
        return;
    if (!ticked) {
        selection_.removeIf([&](const StoreRolePermissionsModel &g) { return g.permissionId.value_or(QString()) == permissionId; });
    } else if (!isSelected(permissionId)) {
        // Ticking again is skipped above, which keeps ids unique here and leaves the first tick's
        // place in the order.
        selection_.append(*grant);
    }
}

void RoleGrantSelection::selectAllFiltered(bool ticked)
{
    // With ten matches of which two are blocked, eight are changed; entries hidden by the search
    // keep their ticks.
    const QList<AuthPermissionModel> shown = filteredChoosable();
    for (const AuthPermissionModel &entry : shown) {
        const QString id = entry.id.value_or(QString());
        if (!ticked) {
            selection_.removeIf([&](const StoreRolePermissionsModel &g) { return g.permissionId.value_or(QString()) == id; });
        } else if (!isSelected(id)) {
            const StoreRolePermissionsModel *grant = grantFor(id);
            selection_.append(grant ? *grant : roleGrant(id, false));
        }
    }
}

QStringList RoleGrantSelection::selectedIds() const
{
    QStringList ids;
    for (const StoreRolePermissionsModel &grant : selection_)
        ids.append(grant.permissionId.value_or(QString()));
    return ids;
}

QString roleCodeFromName(const QString &name)
{
    // Each space becomes its own underscore: " Shift  Lead " with two inner spaces gives
    // "shift__lead". Other inner whitespace, such as a tab, is left as it is.
    return name.trimmed().toLower().replace(u' ', u'_');
}

} // namespace orvek
