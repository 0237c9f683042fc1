#pragma once

#include "core/storages/saved_printer.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

// Discovery as the printer screens run it: after a short pause, listen to the
// transport's list (only the wanted kinds of printer) and ask it to discover
// them. The transport keeps publishing until stop().
class PrinterDiscovery : public QObject
{
    Q_OBJECT
public:
    // failureLog: the log line's start when discovery cannot start.
    PrinterDiscovery(QList<PrinterConnectionType> kinds, QString failureLog, QObject *parent = nullptr);
    ~PrinterDiscovery() override;

    QCoro::Task<> run();
    void stop();

    bool isScanning() const { return isScanning_; }
    const QList<SavedPrinter> &discovered() const { return discovered_; }

signals:
    void isScanningChanged();
    void discoveredChanged();

private:
    void setScanning(bool scanning);
    void cancelSubscription();

    QList<PrinterConnectionType> kinds_;
    QString failureLog_;
    QList<SavedPrinter> discovered_;
    bool isScanning_ = false;
    QMetaObject::Connection subscription_;
};

// The device list of a printer screen: the discovered printers as they came,
// then each further printer that is not placed yet.
QList<SavedPrinter> mergeDevices(const QList<SavedPrinter> &discovered, const QList<SavedPrinter> &others);
// Whether a shown list can stay: same length, and at each position the same
// address and name. The transport republishes often; an unchanged list redraws nothing.
bool sameDeviceRows(const QList<SavedPrinter> &a, const QList<SavedPrinter> &b);

// Network printer entries as records, and back after the entries of one address
// were taken out of the records.
QList<SavedPrinter> printersFromNetworkEntries(const QList<QMap<QString, QString>> &entries);
QList<QMap<QString, QString>> removeNetworkAddress(QList<SavedPrinter> &printers, const QString &ip);

// What the network form adds: both texts trimmed, a blank name given the
// default; nothing for an empty IP address nor for a name longer than a
// printer's takes.
struct NetworkFormEntry
{
    QString ip;
    QString name;
};
std::optional<NetworkFormEntry> networkFormEntry(const QString &ip, const QString &name, const QString &defaultName);

// Asks "Remove printer" / "Remove network printer <label>?" and on "Remove"
// runs remove, unless the screen went away meanwhile.
QCoro::Task<> removeNetworkPrinterAfterAsking(QPointer<QObject> screen, QString label, std::function<void()> remove);

} // namespace orvek
