#pragma once

#include "platform/spooler/receipt_spooler.h"

#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace orvek::platform {

// A spooler over the system's blocking print calls, each run on a pool thread so
// the till never waits on the print system.
class BlockingSpooler final : public ReceiptSpooler
{
public:
    using ListPrinters = PrinterListing (*)();
    using PrintRaw = bool (*)(const QString &printer, const QByteArray &bytes, const QString &documentName);

    BlockingSpooler(ListPrinters list, PrintRaw print) : list_(list), print_(print) {}

    QCoro::Task<PrinterListing> listPrinters() override { co_return co_await QtConcurrent::run(list_); }

    QCoro::Task<bool> printRaw(QString printerName, QByteArray bytes, QString documentName) override
    {
        if (printerName.isEmpty())
            co_return false;
        co_return co_await QtConcurrent::run(print_, printerName, bytes, documentName);
    }

private:
    ListPrinters list_;
    PrintRaw print_;
};

} // namespace orvek::platform
