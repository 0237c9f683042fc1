#include "platform/spooler/blocking_spooler.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <cups/cups.h>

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
bool printCupsRaw(const QString &printerName, const QByteArray &bytes, const QString &documentName)
{
    const QByteArray printer = printerName.toUtf8();
    const QByteArray title = documentName.toUtf8();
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
    const bool written =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) == IPP_STATUS_OK;
    return written && finished;
}

} // namespace

std::unique_ptr<ReceiptSpooler> createSystemSpooler()
{
    return std::make_unique<BlockingSpooler>(listCupsPrinters, printCupsRaw);
}

} // namespace orvek::platform

#endif
