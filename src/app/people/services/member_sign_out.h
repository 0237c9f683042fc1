#pragma once

#include "people/services/login_service.h"

#include <qcoro/qcorotask.h>

namespace orvek {

// Signs the member out: the session ends at the backend (its refresh token stops
// working), the session and the member's identity leave this device, and the stack
// is replaced with the sign-in. The device's sign-in phone, the store profile copy,
// preferences and device records stay.
QCoro::Task<> signOutMember(LoginService service = LoginService());

// The same, after the account itself was deleted: nothing of it may stay, so every
// key of the device store goes (phone, store profile, printers, scale, settings).
QCoro::Task<> signOutAndForgetDevice(LoginService service);

// From now on, when the backend ends the signed-in member's session (the member
// was removed or deactivated since sign-in), the member is told and signed out
// here too, instead of staying on screens whose every call is refused.
void signOutWhenSessionEnds();

} // namespace orvek
