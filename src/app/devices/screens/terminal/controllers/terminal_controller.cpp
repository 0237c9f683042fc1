/*
 * Drives a link to one scale and writes what happens on it into a console log. onInit has to run
 * before any connecting or sending, since it creates the repository, the scale controller on top
 * of it and the subscriptions that log readings. The coroutines await the scale controller and
 * turn its result or exception into a log line, with the connected and connecting flags following
 * for the view. The press methods and submitCommand start these coroutines without waiting for
 * them.
 */
#include "devices/screens/terminal/controllers/terminal_controller.h"

#include "devices/scale/data/repositories/scale_repository_impl.h"
#include "devices/scale/data/scale_hardware.h"
#include "devices/scale/data/transports/scale_transport.h"
#include "devices/scale/presentation/controllers/scale_controller.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcTerminal, "orvek.terminal")

namespace orvek {

namespace terminal {

// The scale link's own failures read "Exception: <message>", as on the console.
QString errorText(const std::exception &error)
{
    const QString message = QString::fromUtf8(error.what());
    // The pointer form of dynamic_cast gives null for other exceptions, whose message then stays
    // without a prefix.
    return dynamic_cast<const ScaleLinkError *>(&error) ? QStringLiteral("Exception: ") + message : message;
}

// The link a device of the scan is reached through: the usual serial service of
// Bluetooth LE scales.
ScaleConnectionParams bleScaleParams()
{
    return ScaleConnectionParams{{"serviceUuid", "0000ffe0-0000-1000-8000-00805f9b34fb"},
        {"notifyCharUuid", "0000ffe1-0000-1000-8000-00805f9b34fb"}};
}

} // namespace terminal

TerminalController::TerminalController(std::optional<TerminalDevice> device, QObject *parent)
    : TerminalController(std::move(device), ScaleHardware::instance(), parent)
{
}

TerminalController::TerminalController(std::optional<TerminalDevice> device, ScaleHardware &hardware, QObject *parent)
    : Controller(parent), device_(std::move(device)), hardware_(hardware)
{
}

// Defined here because the header only forward-declares the types held by unique_ptr, and deleting
// them needs the full types. Members go in reverse order, so the scale controller is destroyed
// before the repository it refers to.
TerminalController::~TerminalController() = default;

void TerminalController::onInit()
{
    repository_ = std::make_unique<ScaleRepositoryImpl>(hardware_);
    scaleController_ = std::make_unique<ScaleController>(*repository_);
    readingsSubscription_ = {
        connect(repository_.get(), &ScaleRepository::reading, this,
            [this](const WeightReading &reading) { logs_.add(QStringLiteral("Recv ") + reading.raw + u' ' + reading.unit); }),
        connect(repository_.get(), &ScaleRepository::readingError, this,
            [this](const QString &error) { logs_.add(QStringLiteral("[Stream error] ") + error); }),
        // The scale went away by itself: say so and offer "Connect" again.
        connect(repository_.get(), &ScaleRepository::linkLost, this, [this] {
            setConnected(false);
            logs_.add(QStringLiteral("Disconnected"));
        }),
    };
    // Without a device the console stays idle until the connect button is pressed.
    if (device_)
        connectToDevice(*device_);
}

void TerminalController::onClose()
{
    // The exchange empties the member, so a second close finds nothing to cut. The signals are cut
    // before dispose, so whatever the repository emits while closing adds no lines to the log.
    for (const auto &subscription : std::exchange(readingsSubscription_, {}))
        QObject::disconnect(subscription);
    // Null when onInit has not run.
    if (scaleController_)
        scaleController_->dispose();
}

// The device is copied into the coroutine, as its id and name are needed across the wait.
QCoro::Task<> TerminalController::connectToDevice(TerminalDevice device)
{
    QPointer<TerminalController> self(this);
    // The connect button waits for this connection as for its own.
    setConnecting(true);
    try {
        std::optional<ScaleConnectionParams> params;
        // Other device types go on with no parameters at all.
        if (device.type == DeviceType::Ble)
            params = terminal::bleScaleParams();
        auto connecting = scaleController_->connectToDevice(device.id, device.type, params);
        // Failure can come back in two ways, as false or as an exception; both end in the same
        // "Connection failed" line and a cleared connected flag.
        const bool connected = co_await connecting;
        if (!self)
            co_return;
        if (connected) {
            const QString kind = device.type == DeviceType::Ble ? QStringLiteral("BLE") : QStringLiteral("Classic");
            logs_.add(QStringLiteral("Connected to %1: ").arg(kind) + device.name);
        } else {
            logs_.add(QStringLiteral("Connection failed"));
        }
        setConnected(connected);
    } catch (const std::exception &error) {
        // Placed before the check of self because it uses no member, so the error is logged even
        // when the console is gone.
        qCWarning(lcTerminal).noquote() << "Error connecting to device: " + terminal::errorText(error);
        if (!self)
            co_return;
        logs_.add(QStringLiteral("Connection failed"));
        setConnected(false);
    }
    if (self)
        setConnecting(false);
}

QCoro::Task<> TerminalController::connectStoredDevice()
{
    QPointer<TerminalController> self(this);
    setConnecting(true);
    try {
        auto connecting = scaleController_->connectToStoredDevice();
        // No result is looked at here: finishing without an exception counts as connected.
        co_await connecting;
        if (!self)
            co_return;
        setConnected(true);
        logs_.add(QStringLiteral("Connected device"));
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        logs_.add(QStringLiteral("Connect error: ") + terminal::errorText(error));
        setConnected(false);
    }
    if (self)
        setConnecting(false);
}

QCoro::Task<> TerminalController::disconnectScale()
{
    QPointer<TerminalController> self(this);
    try {
        auto closing = scaleController_->disconnect();
        co_await closing;
        if (!self)
            co_return;
        // Reached only when the disconnect succeeds; after an exception the connected flag keeps
        // its value.
        setConnected(false);
        logs_.add(QStringLiteral("Disconnected"));
    } catch (const std::exception &error) {
        if (self)
            logs_.add(QStringLiteral("Error disconnecting: ") + terminal::errorText(error));
    }
}

// The text is taken by value because it is logged after the wait, when the caller's string may be
// gone.
QCoro::Task<> TerminalController::send(QString text)
{
    QPointer<TerminalController> self(this);
    try {
        auto sending = scaleController_->send(text);
        co_await sending;
        if (self)
            logs_.add(QStringLiteral("[Sent] ") + text);
    } catch (const std::exception &error) {
        if (self)
            logs_.add(QStringLiteral("Error sending message: ") + terminal::errorText(error));
    }
}

QCoro::Task<> TerminalController::tare()
{
    QPointer<TerminalController> self(this);
    try {
        auto sending = scaleController_->tare();
        co_await sending;
        if (self)
            logs_.add(QStringLiteral("Tare command sent"));
    } catch (const std::exception &error) {
        if (self)
            logs_.add(QStringLiteral("Error sending tare: ") + terminal::errorText(error));
    }
}

void TerminalController::pressConnect()
{
    // Goes to the stored device and not to device_, even when the console was opened for a
    // particular one.
    connectStoredDevice();
}

void TerminalController::pressDisconnect()
{
    disconnectScale();
}

void TerminalController::pressTare()
{
    tare();
}

bool TerminalController::submitCommand(const QString &text)
{
    // For example "  T " is sent as "T" and gives true, while "   " gives false. True means only
    // that sending has started; a failure shows up later as a log line.
    const QString command = text.trimmed();
    if (command.isEmpty())
        return false;
    send(command);
    return true;
}

void TerminalController::setConnected(bool connected)
{
    if (connected == isConnected_)
        return;
    isConnected_ = connected;
    emit isConnectedChanged();
}

void TerminalController::setConnecting(bool connecting)
{
    if (connecting == isConnecting_)
        return;
    isConnecting_ = connecting;
    emit isConnectingChanged();
}

} // namespace orvek
