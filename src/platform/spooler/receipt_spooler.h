#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

// The printers the system offers, or why it could not be asked (no spooler
// running, no permission): an empty list alone does not tell the two apart.
struct PrinterListing
{
    QStringList names;
    QString problem; // empty when the system answered
};

// The operating system's print queues for locally attached receipt printers:
// the Windows spooler, or CUPS raw queues elsewhere. Both calls run off the UI
// thread, since the system's print APIs block.
class ReceiptSpooler
{
public:
    virtual ~ReceiptSpooler() = default;

    // The printers the system offers, with the reason when it cannot be asked.
    virtual QCoro::Task<PrinterListing> listPrinters() = 0;
    // One raw document with exactly these bytes. False when the printer cannot be
    // opened or the job is not accepted.
    virtual QCoro::Task<bool> printRaw(QString printerName, QByteArray bytes, QString documentName) = 0;
};

// The system's spooler for this platform.
std::unique_ptr<ReceiptSpooler> createSystemSpooler();

} // namespace orvek::platform
