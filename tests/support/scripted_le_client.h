#pragma once

#include "platform/bluetooth/le_client.h"

#include <QMap>
#include <QPointer>
#include <stdexcept>

namespace orvek::test {

// What a scripted Bluetooth LE device does when asked.
struct LeDeviceScript
{
    bool startsConnected = false;
    // The connect step fails with this reason (when not empty).
    QString connectFailure;
    // The connect step completes without the device being connected yet; the
    // test then calls becomeConnected(), or lets the wait run out.
    bool connectsLate = false;
    QList<platform::LeServiceInfo> services;
    QString discoveryFailure;
    QString notifyFailure;
    bool writesFail = false;
};

// Stands in for one remote device: answers as scripted, records what the
// transport asked of it, and lets the test notify values or drop the link.
class ScriptedLeDevice final : public platform::LeDevice
{
    Q_OBJECT
public:
    explicit ScriptedLeDevice(LeDeviceScript script) : script_(std::move(script)), connected_(script_.startsConnected) {}

    bool isConnected() const override { return connected_; }

    QCoro::Task<> connectDevice(std::chrono::milliseconds timeout) override
    {
        ++connectCalls;
        connectTimeout = timeout;
        if (!script_.connectFailure.isEmpty())
            throw std::runtime_error(script_.connectFailure.toStdString());
        if (!script_.connectsLate)
            setConnected(true);
        co_return;
    }

    QCoro::Task<QList<platform::LeServiceInfo>> discoverServices() override
    {
        if (!script_.discoveryFailure.isEmpty())
            throw std::runtime_error(script_.discoveryFailure.toStdString());
        // A copy: g++ 12 moves a member named in co_return out of the object.
        QList<platform::LeServiceInfo> services = script_.services;
        co_return services;
    }

    QCoro::Task<> enableNotifications(platform::LeCharacteristicRef characteristic) override
    {
        if (!script_.notifyFailure.isEmpty())
            throw std::runtime_error(script_.notifyFailure.toStdString());
        notifying = characteristic;
        co_return;
    }

    QCoro::Task<> writeWithoutResponse(platform::LeCharacteristicRef characteristic, QByteArray value) override
    {
        if (script_.writesFail || !connected_)
            throw std::runtime_error("write failed");
        writes.append({characteristic, value});
        co_return;
    }

    QCoro::Task<> disconnectDevice() override
    {
        ++disconnectCalls;
        setConnected(false);
        co_return;
    }

    void becomeConnected() { setConnected(true); }
    // The scale walked out of range.
    void dropLink() { setConnected(false); }
    void notify(platform::LeCharacteristicRef characteristic, const QByteArray &value)
    {
        emit valueChanged(characteristic, value);
    }

    int connectCalls = 0;
    int disconnectCalls = 0;
    std::chrono::milliseconds connectTimeout{0};
    platform::LeCharacteristicRef notifying;
    QList<std::pair<platform::LeCharacteristicRef, QByteArray>> writes;

private:
    void setConnected(bool connected)
    {
        if (connected == connected_)
            return;
        connected_ = connected;
        emit connectionStateChanged(connected);
    }

    LeDeviceScript script_;
    bool connected_;
};

// Hands out scripted devices: the script of the remote id, or the default one.
class ScriptedLeClient final : public platform::LeClient
{
public:
    std::unique_ptr<platform::LeDevice> device(const QString &remoteId) override
    {
        auto device = std::make_unique<ScriptedLeDevice>(scripts.value(remoteId, defaultScript));
        made.append(device.get());
        madeFor.append(remoteId);
        return device;
    }

    ScriptedLeDevice *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

    QMap<QString, LeDeviceScript> scripts;
    LeDeviceScript defaultScript;
    QList<QPointer<ScriptedLeDevice>> made;
    QStringList madeFor;
};

// A scale's usual layout: one service "ffe0" whose "ffe1" both notifies and takes writes.
inline QList<platform::LeServiceInfo> serialScaleServices(const QByteArray &lastValue = {})
{
    return {{QUuid(QStringLiteral("0000ffe0-0000-1000-8000-00805f9b34fb")),
        {{QUuid(QStringLiteral("0000ffe1-0000-1000-8000-00805f9b34fb")), true, true, lastValue}}}};
}

} // namespace orvek::test
