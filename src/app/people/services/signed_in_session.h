#pragma once

#include "core/session/session.h"

#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;
struct LoginModel;

// The session a PIN sign-in opens: the answer's first store, its member and what
// the member's role is allowed there.
SessionDetails sessionDetailsOf(const LoginModel &answer);

// Keeps what a restart needs to make the session again.
QCoro::Task<> keepSessionForRestart(SessionDetails details);

// At start-up: makes the client's session from what the last sign-in kept, once;
// none when the device is signed out, kept no store, or its keystore cannot be read.
QCoro::Task<> restoreSession(BackendClient &client);

} // namespace orvek
