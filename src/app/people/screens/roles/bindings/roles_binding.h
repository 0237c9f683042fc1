#pragma once

class QObject;

namespace orvek {

QObject *rolesBinding();
QObject *createRoleBinding();
// Registers the roles list's controller (if none is) for a screen that shows the
// list as a part of its own, as the users screen does in its Roles tab.
void registerRolesController();

} // namespace orvek
