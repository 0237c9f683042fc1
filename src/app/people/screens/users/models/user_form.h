#pragma once

#include "people/models/store_roles_model.h"
#include "people/permissions/staff_rank.h"
#include "people/screens/users/models/users_model.h"

#include <QString>

namespace orvek {

// The member editor's field rules and the role texts of the users list, apart
// from any screen.
namespace userform {

// Each gives the complaint under its field, or empty when it passes.
QString nameMessage(const QString &name);
QString pinMessage(const QString &pin);
QString confirmPinMessage(const QString &confirm, const QString &pin);
QString roleMessage(const QString &roleId);

// The role line of a member in the list: the first role whose id or code is the
// member's "role_id", by name.
QString roleText(const UsersModel &member, const QList<StoreRolesModel> &roles);
// The member as the staff rules see them: their role by id, though the row may name it by code.
StaffRank::Member rankedMember(const UsersModel &member, const QList<StoreRolesModel> &roles);
// The roles whose lower-cased name holds the search, trimmed and lower-cased;
// all of them for an empty search.
QList<StoreRolesModel> matchingRoles(const QList<StoreRolesModel> &roles, const QString &search);

} // namespace userform
} // namespace orvek
