#pragma once

#include "people/models/auth_permission_model.h"
#include "people/models/store_role_permissions_model.h"

#include <QList>
#include <QString>

namespace orvek {

// The role editor's permissions: the catalogue, one grant per catalogue entry,
// and the grants ticked for the role; searched by name. No screen needed.
class RoleGrantSelection
{
public:
    // A new catalogue: one unticked grant per entry, nothing selected.
    void setCatalogue(QList<AuthPermissionModel> catalogue);
    // The role's stored grants: those allowed become the selection, in their order.
    void applyRoleGrants(const QList<StoreRolePermissionsModel> &grants);

    void setSearch(const QString &search) { search_ = search; }
    // Trimmed, lower-cased search within the names (an absent name is ""), in
    // catalogue order; everything when the search is empty.
    QList<AuthPermissionModel> filtered() const;
    bool areAllFilteredSelected() const;
    bool isSelected(const QString &permissionId) const;

    // Unknown ids are ignored.
    void toggle(const QString &permissionId, bool ticked);
    // Ticks or unticks the filtered entries only.
    void selectAllFiltered(bool ticked);

    // The ticked ids, in the order they were ticked.
    QStringList selectedIds() const;
    const QList<AuthPermissionModel> &catalogue() const { return catalogue_; }
    const QList<StoreRolePermissionsModel> &grants() const { return grants_; }

private:
    const StoreRolePermissionsModel *grantFor(const QString &permissionId) const;

    QList<AuthPermissionModel> catalogue_;
    QList<StoreRolePermissionsModel> grants_;
    QList<StoreRolePermissionsModel> selection_;
    QString search_;
};

// The code a role is saved with: the trimmed name, lower-cased, blanks as "_".
QString roleCodeFromName(const QString &name);

} // namespace orvek
