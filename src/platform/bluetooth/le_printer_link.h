#pragma once

#include "platform/bluetooth/bluetooth_printer_link.h"

#include <QBluetoothUuid>
#include <QLowEnergyCharacteristic>
#include <QPointer>

class QLowEnergyController;
class QLowEnergyService;

namespace orvek::platform {

// A Bluetooth LE receipt printer: the first characteristic, in any of the printer's
// services, that accepts writes carries the print data.
class LowEnergyPrinterLink final : public BluetoothPrinterLink
{
    Q_OBJECT
public:
    explicit LowEnergyPrinterLink(QObject *parent = nullptr);
    ~LowEnergyPrinterLink() override;

    bool isConnected() const override;
    QString connectedAddress() const override;
    QCoro::Task<bool> connectTo(QString address) override;
    QCoro::Task<bool> write(QByteArray bytes) override;
    QCoro::Task<> disconnectLink() override;

signals:
    void writeSlotFreed();

private:
    QCoro::Task<bool> establish(QString address);
    QCoro::Task<bool> findWritableCharacteristic();
    QCoro::Task<bool> writeChunk(const QByteArray &chunk);
    void drop();

    QPointer<QLowEnergyController> controller_;
    QPointer<QLowEnergyService> service_;
    QLowEnergyCharacteristic characteristic_;
    QString address_;
    bool writing_ = false;
};

} // namespace orvek::platform
