#include "platform/spooler/receipt_spooler.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <QtConcurrent/QtConcurrentRun>
#include <cups/cups.h>
#include <qcoro/qcorofuture.h>

namespace orvek::platform {

namespace {

QStringList listCupsPrinters()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(dests[i].name);
    cupsFreeDests(count, dests);
    return names;
}

// A raw job: CUPS passes the bytes to the printer untouched, no filters.
bool printCupsRaw(const QByteArray &printer, const QByteArray &bytes, const QByteArray &title)
{
    cups_option_t *options = nullptr;
    int optionCount = cupsAddOption("raw", "true", 0, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, printer.constData(), title.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0);
        return false;
    }
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size()))
                         == HTTP_STATUS_CONTINUE;
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) == IPP_STATUS_OK;
    return written && finished;
}

class CupsSpooler final : public ReceiptSpooler
{
public:
    QCoro::Task<QStringList> printerNames() override
    {
        co_return co_await QtConcurrent::run(listCupsPrinters);
    }

    QCoro::Task<bool> printRaw(QString printerName, QByteArray bytes, QString documentName) override
    {
        if (printerName.isEmpty())
            co_return false;
        co_return co_await QtConcurrent::run(printCupsRaw, printerName.toUtf8(), bytes, documentName.toUtf8());
    }
};

} // namespace

std::unique_ptr<ReceiptSpooler> createSystemSpooler()
{
    return std::make_unique<CupsSpooler>();
}

} // namespace orvek::platform

#endif
