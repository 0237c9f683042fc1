#pragma once

#include <QHostAddress>
#include <QString>

namespace orvek::backend {

// A caller's address as the backend counts it (sign-in attempts, handshakes in
// flight): an IPv4 caller that reached an IPv6 socket counts as itself.
inline QString peerAddressText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

} // namespace orvek::backend
