#pragma once

#include "platform/bluetooth/bluetooth_printer_link.h"

#include <QList>
#include <QStringList>

namespace orvek::test {

// Stands in for the Bluetooth printer link where no adapter exists: connects
// answer as scripted, writes are recorded in MTU-sized packets as the real link
// would send them.
class ScriptedBluetoothLink final : public platform::BluetoothPrinterLink
{
    Q_OBJECT
public:
    explicit ScriptedBluetoothLink(QObject *parent = nullptr) : BluetoothPrinterLink(parent) {}

    // Addresses that accept a connection; any other address fails to connect.
    QStringList reachable;
    int mtu = 23;
    bool failWrites = false;

    // What happened, in order.
    QStringList connectAttempts;
    QList<QByteArray> packets;
    int disconnects = 0;
    QString linkedAddress;

    bool isConnected() const override { return !linkedAddress.isEmpty(); }
    QString connectedAddress() const override { return linkedAddress; }

    QCoro::Task<bool> connectTo(QString address) override
    {
        connectAttempts << address;
        linkedAddress = reachable.contains(address) ? address : QString();
        co_return !linkedAddress.isEmpty();
    }

    QCoro::Task<bool> write(QByteArray bytes) override
    {
        if (!isConnected() || failWrites)
            co_return false;
        packets += platform::splitForMtu(bytes, mtu);
        co_return true;
    }

    QCoro::Task<> disconnectLink() override
    {
        ++disconnects;
        linkedAddress.clear();
        co_return;
    }

    QByteArray received() const
    {
        QByteArray all;
        for (const auto &p : packets)
            all += p;
        return all;
    }
};

} // namespace orvek::test
