#pragma once

#include <QAbstractSocket>
#include <QString>

namespace orvek {

// Why a print job did not reach its printer. Every value has one fixed message
// that staff see as a toast.
enum class DeliveryError {
    None,
    NoPrinter,
    UnknownConnectionType,
    EmptyPayload,
    NotReachable,
    TimedOut,
    Refused,
    CannotConnect,
};

QString deliveryErrorMessage(DeliveryError error);

// Chosen from the socket's error code, never from its (translatable, platform
// dependent) message text.
DeliveryError deliveryErrorFromSocket(QAbstractSocket::SocketError error);

} // namespace orvek
