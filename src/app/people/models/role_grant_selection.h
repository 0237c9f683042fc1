#pragma once

#include "people/models/auth_permission_model.h"
#include "people/models/store_role_permissions_model.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvek {

// The role editor's permissions: the catalogue, one grant per catalogue entry,
// and the grants ticked for the role; searched by name. A permission the member
// may not grant (or take back) is blocked, with the reason: it is neither ticked
// nor unticked here, and "select all" leaves it. No screen needed.
class RoleGrantSelection
{
public:
    // A new catalogue: one unticked grant per entry, nothing selected.
    void setCatalogue(QList<AuthPermissionModel> catalogue);
    // The role's stored grants: those allowed become the selection, in their order.
    void applyRoleGrants(const QList<StoreRolePermissionsModel> &grants);

    void setSearch(const QString &search) { search_ = search; }
    // Why each permission (by id) may not be granted or taken back; absent: it may.
    void setBlocks(QHash<QString, QString> blocks) { blocks_ = std::move(blocks); }
    QString blockOf(const QString &permissionId) const { return blocks_.value(permissionId); }
    // Trimmed, lower-cased search within the names (an absent name is ""), in
    // catalogue order; everything when the search is empty.
    QList<AuthPermissionModel> filtered() const;
    // The filtered entries the member may grant: what "select all" ticks.
    int choosableFilteredCount() const;
    bool areAllFilteredSelected() const;
    bool isSelected(const QString &permissionId) const;

    // Unknown and blocked ids are ignored.
    void toggle(const QString &permissionId, bool ticked);
    // Ticks or unticks the filtered entries the member may grant only.
    void selectAllFiltered(bool ticked);

    // The ticked ids, in the order they were ticked.
    QStringList selectedIds() const;
    const QList<AuthPermissionModel> &catalogue() const { return catalogue_; }
    const QList<StoreRolePermissionsModel> &grants() const { return grants_; }

private:
    const StoreRolePermissionsModel *grantFor(const QString &permissionId) const;
    QList<AuthPermissionModel> filteredChoosable() const;

    QList<AuthPermissionModel> catalogue_;
    QList<StoreRolePermissionsModel> grants_;
    QList<StoreRolePermissionsModel> selection_;
    QString search_;
    QHash<QString, QString> blocks_;
};

// The code a role is saved with: the trimmed name, lower-cased, blanks as "_".
QString roleCodeFromName(const QString &name);

} // namespace orvek
