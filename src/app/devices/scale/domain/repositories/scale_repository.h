#pragma once

#include "devices/scale/domain/models/device_type.h"
#include "devices/scale/domain/models/weight_reading.h"

#include <QObject>
#include <QString>
#include "json/ordered_json.h"
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// A JSON object: "serviceUuid" and "notifyCharUuid" (texts) for Bluetooth LE,
// "host" (text) and "port" (integer) for TCP; other keys are kept and ignored.
using ScaleConnectionParams = nlohmann::ordered_json;

// One scale link at a time: connects a device and remembers it, publishes what
// the scale weighs, sends commands.
class ScaleRepository : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True when connected; false on any failure, never raised.
    virtual QCoro::Task<bool> connectToDevice(
        QString deviceId, DeviceType type, std::optional<ScaleConnectionParams> params) = 0;
    // Throws ScaleLinkError "No stored device found" or "Connection failed".
    virtual QCoro::Task<> connectToStoredDevice() = 0;
    // Sends the command and CR LF. Throws "Not connected to any device" without a
    // live link; a transport's failure passes on.
    virtual QCoro::Task<> send(QString command) = 0;
    virtual QCoro::Task<> tare() = 0;
    // Never fails for link errors.
    virtual QCoro::Task<> disconnectDevice() = 0;

signals:
    void reading(const orvek::WeightReading &reading);
    // "Decoding error: ..." or "Parsing error: ...".
    void readingError(const QString &error);
    // The link went down by itself; the repository is idle again.
    void linkLost();
};

} // namespace orvek
