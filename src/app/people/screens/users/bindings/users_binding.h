/*
 * Declares the functions that register and return the users screens' controllers.
 */
#pragma once

class QObject;

namespace orvek {

QObject *usersBinding();
QObject *createUserBinding();

} // namespace orvek
