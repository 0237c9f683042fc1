#pragma once

#include "devices/scale/data/parsers/line_assembler.h"
#include "devices/scale/data/parsers/utf8_stream_decoder.h"
#include "devices/scale/domain/repositories/scale_repository.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>

namespace orvek {

class ScaleHardware;
class ScaleTransport;

// The scale link: builds the transport the device type needs, turns its bytes
// into text, lines and readings, and keeps the connected device in the secure
// store ("scale_device_*"). A link that fails to come up, or goes down by
// itself, leaves the repository idle: commands then fail rather than vanish.
class ScaleRepositoryImpl final : public ScaleRepository
{
    Q_OBJECT
public:
    explicit ScaleRepositoryImpl(QObject *parent = nullptr);
    explicit ScaleRepositoryImpl(ScaleHardware &hardware, QObject *parent = nullptr);
    ~ScaleRepositoryImpl() override;

    QCoro::Task<bool> connectToDevice(
        QString deviceId, DeviceType type, std::optional<ScaleConnectionParams> params) override;
    QCoro::Task<> connectToStoredDevice() override;
    QCoro::Task<> send(QString command) override;
    QCoro::Task<> tare() override;
    QCoro::Task<> disconnectDevice() override;

    // Closes the link at once and publishes nothing more: the owner is going away.
    void abort();

    bool isLinked() const { return linked_; }

    // "BLE Device <id>", "Classic BT <id>" or "TCP Device <id>".
    static QString deviceName(DeviceType type, const QString &deviceId);

private:
    std::unique_ptr<ScaleTransport> makeTransport(
        DeviceType type, const QString &deviceId, const std::optional<ScaleConnectionParams> &params) const;
    void subscribe(ScaleTransport *transport);
    // Forgets the current transport and releases it; true when there was one.
    bool releaseTransport();
    void handleBytes(const QByteArray &bytes);
    void handleLine(const QString &line);
    void endOfStream();
    void onLinkEnded();

    ScaleHardware &hardware_;
    LineAssembler assembler_;
    Utf8StreamDecoder decoder_;
    QPointer<ScaleTransport> transport_;
    QList<QMetaObject::Connection> byteSubscription_;
    bool linked_ = false;
};

} // namespace orvek
