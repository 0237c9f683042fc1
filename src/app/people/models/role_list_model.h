#pragma once

#include "core/record_list_model.h"
#include "people/models/store_roles_model.h"

#include <functional>

namespace orvek {

// The store's roles as a list or a picker shows them; `role` is the whole record,
// handed to the role editor; `block` why the signed-in member may not give the
// role out or change it ("" when they may).
class RoleListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the controllers that list roles")
public:
    enum Role { RoleIdRole = Qt::UserRole + 1, NameRole, DescriptionRole, IsDefaultRole, StoreRoleRole, BlockRole };
    using Block = std::function<QString(const QString &roleId)>;

    using RecordListModel::RecordListModel;

    void setRoles(QList<StoreRolesModel> roles) { resetRecords(roles_, std::move(roles)); }
    const QList<StoreRolesModel> &roles() const { return roles_; }
    void setBlock(Block block);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(roles_.size()); }

private:
    QList<StoreRolesModel> roles_;
    Block block_;
};

} // namespace orvek
