#pragma once

#include "core/storages/saved_printer.h"
#include "support/recording_spooler.h"
#include "support/scripted_ble_scanner.h"
#include "support/scripted_bluetooth_link.h"
#include "support/secure_store_fixture.h"
#include "support/wait_until.h"

#include <functional>

namespace orvek::test {

inline SavedPrinter networkPrinter(const QString &address, const QString &name)
{
    return SavedPrinter{address, name, PrinterConnectionType::NETWORK, std::nullopt, std::nullopt, std::nullopt};
}

// The on-screen printer as the add-printer screen makes it.
inline SavedPrinter screenPrinter(const QString &address)
{
    return networkPrinter(address, QStringLiteral("Screen Printer"));
}

// The printer service over stand-ins for the hardware that is not here (spooler,
// Bluetooth), a real secure store in a temporary folder, and short TCP time-outs.
// Network printers are PrinterSimulator instances: point the service at one with
// useNetworkPrinter(). Toasts collect in Messenger's history.
class PrinterTestRig : public SecureStoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    void useNetworkPrinterPort(quint16 port);
    static bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        return test::waitUntil(condition, timeoutMs);
    }

    RecordingSpooler *spooler = nullptr;
    ScriptedBleScanner *scanner = nullptr;
    ScriptedBluetoothLink *bluetooth = nullptr;
};

} // namespace orvek::test
