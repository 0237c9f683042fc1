/*
 * Supplies the CUPS calls behind the system spooler on platforms other than Windows. Both are
 * blocking functions that BlockingSpooler runs on pool threads, so they keep their state in local
 * variables and report failure through their results.
 */
#include "platform/spooler/blocking_spooler.h"

#include <QtGlobal>

#ifndef Q_OS_WIN

#include <cups/cups.h>

namespace orvek::platform {

namespace {

// No destination at all is either an empty CUPS or one that could not be asked;
// CUPS's last error tells which.
QString listingProblem(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("no permission to list the print queues");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return QStringLiteral("the print spooler (CUPS) is not running");
    default:
        return QStringLiteral("the print spooler (CUPS) answered: ") + QString::fromUtf8(cupsLastErrorString());
    }
}

PrinterListing listCupsPrinters()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    PrinterListing listing;
    for (int i = 0; i < count; ++i)
        listing.names << QString::fromUtf8(dests[i].name);
    // The names were copied into QStrings above, so the CUPS array can go.
    cupsFreeDests(count, dests);
    const ipp_status_t status = cupsLastError();
    // Codes above IPP_STATUS_OK_EVENTS_COMPLETE are errors. NOT_FOUND with no destinations just
    // means that no queue exists, so problem stays empty.
    if (count == 0 && status > IPP_STATUS_OK_EVENTS_COMPLETE && status != IPP_STATUS_ERROR_NOT_FOUND)
        listing.problem = listingProblem(status);
    return listing;
}

// A raw job: CUPS passes the bytes to the printer untouched, no filters.
bool printCupsRaw(const QString &printerName, const QByteArray &bytes, const QString &documentName)
{
    // Named buffers keep the UTF-8 text alive for all the CUPS calls that take its pointer.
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
        // The job already exists at this point; cancelling it keeps one without a document from
        // staying in the queue.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0);
        return false;
    }
    const bool written =
        cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // Called even after a failed write, to end the request that was started. Success needs both
    // steps.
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
