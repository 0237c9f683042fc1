#include "printer_test_rig.h"

#include "core/messenger.h"
#include "printers/services/printer_service.h"

namespace orvek::test {

using namespace std::chrono_literals;

void PrinterTestRig::SetUp()
{
    SecureStoreFixture::SetUp();
    auto spoolerOwned = std::make_unique<RecordingSpooler>();
    auto scannerOwned = std::make_unique<ScriptedBleScanner>();
    auto linkOwned = std::make_unique<ScriptedBluetoothLink>();
    // Taken before the moves below hand ownership to the service; tests use these pointers without
    // owning them.
    spooler = spoolerOwned.get();
    scanner = scannerOwned.get();
    bluetooth = linkOwned.get();
    auto &service = PrinterService::instance();
    service.setTransport(std::make_unique<ReceiptPrinterTransport>(std::move(spoolerOwned), std::move(scannerOwned)));
    service.setBluetoothLink(std::move(linkOwned));
    service.setTcpTimeouts({500ms, 500ms});
    // Undoes a simulator port that an earlier test set through useNetworkPrinterPort().
    service.setNetworkPort(PrinterService::kNetworkPort);
    Messenger::instance().clearHistory();
}

void PrinterTestRig::TearDown()
{
    SecureStoreFixture::TearDown();
}

void PrinterTestRig::useNetworkPrinterPort(quint16 port)
{
    PrinterService::instance().setNetworkPort(port);
}

} // namespace orvek::test
