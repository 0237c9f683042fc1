#pragma once

#include "core/controller.h"
#include "devices/models/console_lines.h"
#include "devices/models/terminal_device.h"

#include <QList>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class ScaleController;
class ScaleHardware;
class ScaleRepositoryImpl;

// A console for one scale, with a link of its own: every reading and every
// outcome is a line. Connecting here makes the device the stored scale that the
// home page connects to.
class TerminalController : public orvek::Controller
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by its binding")
    Q_PROPERTY(orvek::ConsoleLines *logs READ logs CONSTANT)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY isConnectedChanged)
    Q_PROPERTY(bool isConnecting READ isConnecting NOTIFY isConnectingChanged)
public:
    explicit TerminalController(std::optional<TerminalDevice> device = std::nullopt, QObject *parent = nullptr);
    TerminalController(std::optional<TerminalDevice> device, ScaleHardware &hardware, QObject *parent = nullptr);
    ~TerminalController() override;

    void onInit() override;
    void onClose() override;

    // None of these fails: each outcome becomes a console line.
    QCoro::Task<> connectStoredDevice();
    QCoro::Task<> disconnectScale();
    QCoro::Task<> send(QString text);
    QCoro::Task<> tare();
    QCoro::Task<> connectToDevice(TerminalDevice device);

    ConsoleLines *logs() { return &logs_; }
    bool isConnected() const { return isConnected_; }
    bool isConnecting() const { return isConnecting_; }

    // From the view.
    Q_INVOKABLE void pressConnect();
    Q_INVOKABLE void pressDisconnect();
    Q_INVOKABLE void pressTare();
    // Sends the text trimmed; false, and nothing sent, when that is empty.
    Q_INVOKABLE bool submitCommand(const QString &text);

signals:
    void isConnectedChanged();
    void isConnectingChanged();

private:
    void setConnected(bool connected);
    void setConnecting(bool connecting);

    std::optional<TerminalDevice> device_;
    ScaleHardware &hardware_;
    std::unique_ptr<ScaleRepositoryImpl> repository_;
    std::unique_ptr<ScaleController> scaleController_;
    QList<QMetaObject::Connection> readingsSubscription_;
    ConsoleLines logs_;
    bool isConnected_ = false;
    bool isConnecting_ = false;
};

} // namespace orvek
