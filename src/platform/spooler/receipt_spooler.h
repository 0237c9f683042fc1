#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <qcoro/qcorotask.h>

namespace orvek::platform {

// The operating system's print queues for locally attached receipt printers:
// the Windows spooler, or CUPS raw queues elsewhere. Both calls run off the UI
// thread, since the system's print APIs block.
class ReceiptSpooler
{
public:
    virtual ~ReceiptSpooler() = default;

    // The names of the printers the system offers; empty when it offers none or
    // cannot be asked.
    virtual QCoro::Task<QStringList> printerNames() = 0;
    // One raw document with exactly these bytes. False when the printer cannot be
    // opened or the job is not accepted.
    virtual QCoro::Task<bool> printRaw(QString printerName, QByteArray bytes, QString documentName) = 0;
};

// The system's spooler for this platform.
std::unique_ptr<ReceiptSpooler> createSystemSpooler();

} // namespace orvek::platform
