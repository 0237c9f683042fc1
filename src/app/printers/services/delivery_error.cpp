/*
 * Holds two fixed mappings: socket error codes to delivery errors, and delivery errors to the
 * English text shown to staff.
 */
#include "printers/services/delivery_error.h"

namespace orvek {

QString deliveryErrorMessage(DeliveryError error)
{
    switch (error) {
    case DeliveryError::None:
        return {};
    case DeliveryError::NoPrinter:
        return QStringLiteral("No printer connected");
    case DeliveryError::UnknownConnectionType:
        return QStringLiteral("Unknown printer connection type");
    case DeliveryError::EmptyPayload:
        return QStringLiteral("Nothing to print.");
    case DeliveryError::NotReachable:
        return QStringLiteral("Printer not reachable.");
    case DeliveryError::TimedOut:
        return QStringLiteral("Printer connection timed out.");
    case DeliveryError::Refused:
        return QStringLiteral("Printer connection refused.");
    case DeliveryError::CannotConnect:
        return QStringLiteral("Unable to connect to printer.");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator lacks a message.
    return QStringLiteral("Unable to connect to printer.");
}

DeliveryError deliveryErrorFromSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return DeliveryError::Refused;
    case QAbstractSocket::SocketTimeoutError:
        return DeliveryError::TimedOut;
    // Qt reports "no route to host" and "network unreachable" as this one code.
    case QAbstractSocket::NetworkError:
        return DeliveryError::NotReachable;
    // Takes the remaining socket codes, such as HostNotFoundError, so a failed connection still
    // gets a general message.
    default:
        return DeliveryError::CannotConnect;
    }
}

} // namespace orvek
