#pragma once

#include "helpers/scale/domain/models/weight_reading.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek {

// The weighing-scale link as the home page uses it: connect to a stored device,
// disconnect, and a stream of readings. The transports (Bluetooth LE, classic serial,
// TCP) plug in behind it.
class HomeScaleLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // kind: "ble", "classic" or "tcp". True when the link is up.
    virtual QCoro::Task<bool> connectToDevice(QString id, QString kind, QVariantMap params) = 0;
    virtual QCoro::Task<> disconnect() = 0;
    // Closes the link at once without waiting: the last call before the link is
    // released. A disconnect still in flight must not touch the link afterwards.
    virtual void stop() = 0;

signals:
    // One parsed line of the scale.
    void reading(const orvek::WeightReading &reading);
    void readingError(const QString &error);
};

// The link the home page builds. Until the scale transports are part of the
// application it is a link that never connects, so "Connect" reports that no scale
// is available; replace this factory when they arrive.
std::unique_ptr<HomeScaleLink> makeHomeScaleLink();

} // namespace orvek
