#pragma once

#include "core/record_list_model.h"
#include "people/models/store_roles_model.h"

namespace orvek {

// The store's roles as a list or a picker shows them; `role` is the whole record,
// handed to the role editor.
class RoleListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the controllers that list roles")
public:
    enum Role { RoleIdRole = Qt::UserRole + 1, NameRole, DescriptionRole, IsDefaultRole, StoreRoleRole };

    using RecordListModel::RecordListModel;

    void setRoles(QList<StoreRolesModel> roles) { resetRecords(roles_, std::move(roles)); }
    const QList<StoreRolesModel> &roles() const { return roles_; }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(roles_.size()); }

private:
    QList<StoreRolesModel> roles_;
};

} // namespace orvek
