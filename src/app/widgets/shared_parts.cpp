/*
 * Gives QML its shared controllers through the registry and offers coroutines that open a sheet
 * and turn its closing value into a typed answer. Both connection problems run through one helper
 * and differ only in the properties passed to the sheet.
 */
#include "widgets/shared_parts.h"

#include "core/messenger.h"
#include "core/registry.h"
#include "widgets/clock_controller.h"
#include "widgets/qr_scanner_controller.h"
#include "widgets/wave_controller.h"

#include <QCoreApplication>

namespace orvek {

ClockController *SharedParts::clock() const
{
    return ControllerRegistry::instance().put(new ClockController);
}

QRScannerController *SharedParts::qrScanner() const
{
    return ControllerRegistry::instance().put(new QRScannerController);
}

WaveController *SharedParts::wave() const
{
    return ControllerRegistry::instance().put(new WaveController);
}

void SharedParts::releaseQrScanner() const
{
    ControllerRegistry::instance().remove<QRScannerController>();
}

QCoro::Task<QString> scanCode()
{
    const QVariant result =
        co_await Messenger::instance().openSheet(QStringLiteral("widgets/QRScannerView.qml"), QVariantMap(), true);
    // An invalid variant converts to an empty string, so callers test for empty text to detect a
    // cancelled scan.
    co_return result.toString();
}

} // namespace orvek

namespace orvek {

namespace {

QCoro::Task<bool> showConnectionProblem(QVariantMap properties)
{
    auto sheet = Messenger::instance().openSheet(QStringLiteral("widgets/InternetConnectionError.qml"), properties, true);
    const QVariant result = co_await sheet;
    if (result.toBool())
        co_return true;
    // Asking the application to quit does not end this coroutine: it still completes with false,
    // so an awaiting caller must handle that answer.
    QCoreApplication::quit();
    co_return false;
}

} // namespace

QCoro::Task<bool> showInternetConnectionError()
{
    return showConnectionProblem(QVariantMap());
}

QCoro::Task<bool> showBackendSpeaksHttps(QString address)
{
    return showConnectionProblem(QVariantMap{{QStringLiteral("httpsAddress"), address}});
}

} // namespace orvek
