#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace orvek {

class ClockController;
class QRScannerController;
class WaveController;

// The meta-object needs the full types it hands to QML.
Q_MOC_INCLUDE("widgets/clock_controller.h")
Q_MOC_INCLUDE("widgets/qr_scanner_controller.h")
Q_MOC_INCLUDE("widgets/wave_controller.h")

// Finds (registering on first use) the controllers of the shared screen parts.
class SharedParts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE orvek::ClockController *clock() const;
    Q_INVOKABLE orvek::QRScannerController *qrScanner() const;
    Q_INVOKABLE orvek::WaveController *wave() const;
    Q_INVOKABLE void releaseQrScanner() const;
};

// Opens the camera scanner; completes with the scanned text, or nothing when the
// person goes back.
QCoro::Task<QString> scanCode();

// Shows the no-connection screen; completes with true when the person taps "Retry".
// Leaving it any other way (the back action) closes the application.
QCoro::Task<bool> showInternetConnectionError();
// The same screen for a backend named with http:// that speaks https at that address
// ("host:port"): it says what to write in the .env file in place of "No Internet".
QCoro::Task<bool> showBackendSpeaksHttps(QString address);

} // namespace orvek
