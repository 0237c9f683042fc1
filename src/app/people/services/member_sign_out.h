#pragma once

#include "people/services/login_service.h"

#include <qcoro/qcorotask.h>

#include <functional>

class QObject;

namespace orvek {

// Signs the member out: the session ends at the backend (its refresh token stops
// working), the session and the member's identity leave this device, and the stack
// is replaced with the sign-in. The device's sign-in phone, the store profile copy,
// preferences and device records stay.
QCoro::Task<> signOutMember(LoginService service);

// The same, after the account itself was deleted: nothing of it may stay, so every
// key of the device store goes (phone, store profile, printers, scale, settings).
QCoro::Task<> signOutAndForgetDevice(LoginService service);

// What must still reach the backend while the member's session stands, before a
// sign-out ends it (the sales screen gives back the order it shows, which the
// ended session could no longer do). Each sign-out runs every step whose owner
// still lives, one after the other, and waits for them; a step's failure is
// logged and the sign-out goes on.
void beforeSessionEnds(QObject *owner, std::function<QCoro::Task<>()> step);

// From now on, when the backend ends the signed-in member's session (the member
// was removed or deactivated since sign-in), the member is told and signed out
// here too, instead of staying on screens whose every call is refused.
void signOutWhenSessionEnds(BackendClient &client);

} // namespace orvek
