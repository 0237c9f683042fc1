#pragma once

#include "devices/scale/data/transports/scale_transport.h"

#include <functional>
#include <memory>

namespace orvek {

namespace platform {
class LeClient;
class ClassicSerialLink;
class LeDeviceScanner;
class ClassicDeviceDiscovery;
} // namespace platform

// What the scale link and the Bluetooth device screens reach the hardware
// through. The system's facilities are made on first use; tests and machines
// without an adapter put stand-ins in their place.
class ScaleHardware
{
public:
    using ScannerFactory = std::function<std::unique_ptr<platform::LeDeviceScanner>()>;
    using DiscoveryFactory = std::function<std::unique_ptr<platform::ClassicDeviceDiscovery>()>;

    static ScaleHardware &instance();

    platform::LeClient &leClient();
    // One classic serial link serves the whole application.
    platform::ClassicSerialLink &classicLink();
    std::unique_ptr<platform::LeDeviceScanner> makeLeScanner();
    std::unique_ptr<platform::ClassicDeviceDiscovery> makeClassicDiscovery();
    ScaleTimeouts timeouts() const { return timeouts_; }

    void setLeClient(std::unique_ptr<platform::LeClient> client);
    void setClassicLink(std::unique_ptr<platform::ClassicSerialLink> link);
    void setScannerFactory(ScannerFactory factory) { scannerFactory_ = std::move(factory); }
    void setDiscoveryFactory(DiscoveryFactory factory) { discoveryFactory_ = std::move(factory); }
    void setTimeouts(ScaleTimeouts timeouts) { timeouts_ = timeouts; }
    // Back to the system's facilities.
    void reset();

private:
    ScaleHardware();
    ~ScaleHardware();

    std::unique_ptr<platform::LeClient> leClient_;
    std::unique_ptr<platform::ClassicSerialLink> classicLink_;
    ScannerFactory scannerFactory_;
    DiscoveryFactory discoveryFactory_;
    ScaleTimeouts timeouts_;
};

} // namespace orvek
