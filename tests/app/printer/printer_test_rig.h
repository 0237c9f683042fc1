#pragma once

#include "support/recording_spooler.h"
#include "support/scripted_ble_scanner.h"
#include "support/scripted_bluetooth_link.h"
#include "support/secure_store_fixture.h"

namespace orvek::testing {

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

    RecordingSpooler *spooler = nullptr;
    ScriptedBleScanner *scanner = nullptr;
    ScriptedBluetoothLink *bluetooth = nullptr;
};

} // namespace orvek::testing
