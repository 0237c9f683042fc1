/*
 * Gives the whole process one access point to the Bluetooth facilities. The LE client and the
 * classic link are made on first request and then shared, while scanners and discoveries are made
 * anew for each caller, who owns them. A factory that has been set takes precedence over the
 * system's.
 */
#include "devices/scale/data/scale_hardware.h"

#include "platform/bluetooth/classic_serial_link.h"
#include "platform/bluetooth/le_client.h"
#include "platform/bluetooth/le_device_scanner.h"

namespace orvek {

ScaleHardware &ScaleHardware::instance()
{
    static ScaleHardware hardware;
    return hardware;
}

// Defined here because destroying the unique_ptr members needs the complete platform types, which
// the header only declares.
ScaleHardware::ScaleHardware() = default;
ScaleHardware::~ScaleHardware() = default;

platform::LeClient &ScaleHardware::leClient()
{
    if (!leClient_)
        leClient_ = platform::createSystemLeClient();
    return *leClient_;
}

platform::ClassicSerialLink &ScaleHardware::classicLink()
{
    if (!classicLink_)
        classicLink_ = platform::createRfcommSerialLink();
    return *classicLink_;
}

std::unique_ptr<platform::LeDeviceScanner> ScaleHardware::makeLeScanner()
{
    return scannerFactory_ ? scannerFactory_() : platform::createSystemLeDeviceScanner();
}

std::unique_ptr<platform::ClassicDeviceDiscovery> ScaleHardware::makeClassicDiscovery()
{
    return discoveryFactory_ ? discoveryFactory_() : platform::createSystemClassicDeviceDiscovery();
}

void ScaleHardware::setLeClient(std::unique_ptr<platform::LeClient> client)
{
    // This destroys the previous client, so references obtained from leClient must no longer be in
    // use.
    leClient_ = std::move(client);
}

void ScaleHardware::setClassicLink(std::unique_ptr<platform::ClassicSerialLink> link)
{
    classicLink_ = std::move(link);
}

void ScaleHardware::reset()
{
    leClient_.reset();
    classicLink_.reset();
    scannerFactory_ = nullptr;
    discoveryFactory_ = nullptr;
    timeouts_ = {};
}

} // namespace orvek
