#pragma once

#include <qcoro/qcorotask.h>

namespace orvek {

class Session;

// Reads the signed-in member's role and rights from the backend again, as the
// sign-in answer gives them (every right for the store's owner and a holder of the
// owner's role), puts them into the session and keeps them for a restart. The
// owner may have changed the member's role or its grants since the sign-in. False
// when a read failed (the session keeps what it had) or the session was closed
// meanwhile.
QCoro::Task<bool> rereadSessionRights(Session *session);

} // namespace orvek
