#pragma once

#include "platform/bluetooth/ble_printer_scanner.h"

namespace orvek::test {

// Stands in for the Bluetooth scan: starts or refuses as told; tests announce
// devices with found().
class ScriptedBleScanner final : public platform::BlePrinterScanner
{
    Q_OBJECT
public:
    using BlePrinterScanner::BlePrinterScanner;

    bool canStart = true;
    bool running = false;

    bool start() override
    {
        running = canStart;
        return canStart;
    }
    void stop() override { running = false; }

    void found(const QString &address, const QString &name, bool connected = false)
    {
        emit deviceFound(address, name, connected);
    }
};

} // namespace orvek::test
