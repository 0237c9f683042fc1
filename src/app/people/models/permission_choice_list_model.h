#pragma once

#include "core/record_list_model.h"
#include "people/models/role_grant_selection.h"

namespace orvek {

// The permissions the role editor shows (its search applied), each ticked or not.
class PermissionChoiceListModel : public orvek::RecordListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CreateRoleController")
public:
    enum Role { PermissionIdRole = Qt::UserRole + 1, NameRole, DescriptionRole, TickedRole, BlockRole };

    explicit PermissionChoiceListModel(const RoleGrantSelection &selection, QObject *parent = nullptr)
        : RecordListModel(parent), selection_(selection)
    {
    }

    // The search or the catalogue changed.
    void refilter() { resetRecords(shown_, selection_.filtered()); }
    // Only ticks (or what may be ticked) changed.
    void refreshTicks();

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

protected:
    int recordCount() const override { return static_cast<int>(shown_.size()); }

private:
    const RoleGrantSelection &selection_;
    QList<AuthPermissionModel> shown_;
};

} // namespace orvek
