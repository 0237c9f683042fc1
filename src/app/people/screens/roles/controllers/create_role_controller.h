#pragma once

#include "core/loading_controller.h"
#include "people/controllers/staff_rank_source.h"
#include "people/models/permission_choice_list_model.h"
#include "people/models/role_grant_selection.h"
#include "people/services/role_services.h"

#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The role editor: a new role, or the role handed over as the route's argument,
// with the permissions it grants. Saving closes the route with true; a failure
// keeps the form as it is. Only what the member may grant can be ticked: the
// rest is listed disabled, with the reason.
class CreateRoleController : public orvek::LoadingController
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by CreateRoleBinding")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QString nameError READ nameError NOTIFY nameErrorChanged)
    Q_PROPERTY(QString roleId READ roleId CONSTANT)
    Q_PROPERTY(orvek::PermissionChoiceListModel *filteredPermissions READ filteredPermissions CONSTANT)
    Q_PROPERTY(bool areAllFilteredSelected READ areAllFilteredSelected NOTIFY selectionChanged)
    // The shown permissions "select all" ticks: those the member may grant.
    Q_PROPERTY(int choosableCount READ choosableCount NOTIFY selectionChanged)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged)
public:
    explicit CreateRoleController(RoleServices service, QVariant argument = {}, QObject *parent = nullptr);

    void onInit() override;

    QString name() const { return name_; }
    void setName(const QString &name);
    QString description() const { return description_; }
    void setDescription(const QString &description);
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    QString nameError() const { return nameError_; }
    QString roleId() const { return roleId_; }
    PermissionChoiceListModel *filteredPermissions() { return &shown_; }
    bool areAllFilteredSelected() const { return selection_.areAllFilteredSelected(); }
    int choosableCount() const { return selection_.choosableFilteredCount(); }
    bool isSaving() const { return isSaving_; }
    const RoleGrantSelection &selection() const { return selection_; }

    // The catalogue, then (when editing) the role's grants.
    QCoro::Task<> load();
    QCoro::Task<> fetchPermissions();
    Q_INVOKABLE void togglePermission(const QString &permissionId, bool ticked);
    Q_INVOKABLE void selectAllFiltered(bool ticked);

    // "Role name is required" for an empty name (blanks count as a name).
    Q_INVOKABLE bool validate();
    // The save button: checks, saves, closes with true on success.
    Q_INVOKABLE void save();
    QCoro::Task<> saveRole();
    // True when the role and its grants were saved.
    QCoro::Task<bool> updateRole(QString roleId);

signals:
    void nameChanged();
    void descriptionChanged();
    void searchTextChanged();
    void nameErrorChanged();
    void selectionChanged();
    void isSavingChanged();

private:
    QCoro::Task<> applyArgument();
    void setNameError(const QString &error);
    void setSaving(bool saving);
    // What the member may not grant, from the rank and the catalogue as they stand.
    void applyBlocks();

    RoleServices service_;
    StaffRankSource rank_;
    std::optional<StoreRolesModel> editedRole_;
    RoleGrantSelection selection_;
    PermissionChoiceListModel shown_{selection_};
    QString roleId_;
    QString name_;
    QString description_;
    QString searchText_;
    QString nameError_;
    bool isSaving_ = false;
};

} // namespace orvek
