#pragma once

#include "devices/scale/domain/models/device_type.h"
#include "devices/scale/domain/models/weight_reading.h"

#include <QObject>
#include <QString>
#include <memory>
#include "json/ordered_json.h"
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// The weighing-scale link as the home page uses it: connect to a stored device,
// disconnect, and a stream of readings.
class HomeScaleLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // True when the link is up.
    virtual QCoro::Task<bool> connectToDevice(
        QString id, DeviceType type, std::optional<nlohmann::ordered_json> params) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    // Closes the link at once without waiting: the last call before the link is
    // released. A disconnect still in flight must not touch the link afterwards.
    virtual void stop() = 0;

signals:
    // One parsed line of the scale.
    void reading(const orvek::WeightReading &reading);
    void readingError(const QString &error);
    // The scale went away by itself (switched off, out of range, cable pulled).
    void linkLost();
};

// The home page's link: a scale repository and controller of its own.
std::unique_ptr<HomeScaleLink> makeHomeScaleLink();

} // namespace orvek
