#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace orvek {

// The backend's message when it refused a write or a call because the member's
// role lacks a permission (HTTP 403, code "42501"). Such a refusal is no fault
// and no expired session: it is shown to the member as it is, never retried.
std::optional<QString> permissionRefusal(const std::exception &error);

// Shows that message as an error toast and tells the signed-in session, whose rights
// are then read again; true when the failure was such a refusal.
bool showPermissionRefusal(const std::exception &error);

// A failed write: a refusal for want of a right is shown and only logged (no
// fault); anything else is reported under the operation's name.
void showRefusalOrReport(const QString &operation, const std::exception &error);

} // namespace orvek
