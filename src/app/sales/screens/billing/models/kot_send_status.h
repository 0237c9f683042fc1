#pragma once

#include <QString>

// What an order line's kotSendStatus holds: the kitchen has not had the line yet, has had
// it, or has been told to drop it.
namespace orvek::kotstatus {

inline const QString notSent = QStringLiteral("notSent");
inline const QString sent = QStringLiteral("sent");
inline const QString cancelled = QStringLiteral("cancelled");

} // namespace orvek::kotstatus
