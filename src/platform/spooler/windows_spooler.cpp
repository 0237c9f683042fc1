#include "platform/spooler/blocking_spooler.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <vector>
#include <windows.h>
#include <winspool.h>

namespace orvek::platform {

namespace {

// Why the spooler could not be asked, from the error the call left.
QString listingProblem(DWORD error)
{
    if (error == ERROR_ACCESS_DENIED)
        return QStringLiteral("no permission to list the print queues");
    if (error == RPC_S_SERVER_UNAVAILABLE)
        return QStringLiteral("the print spooler service is not running");
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                   error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const QString message = text ? QString::fromWCharArray(text).trimmed() : QString::number(error);
    LocalFree(text);
    return QStringLiteral("the print spooler answered: ") + message;
}

PrinterListing listSpoolerPrinters()
{
    DWORD needed = 0;
    DWORD returned = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    if (!EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return {{}, listingProblem(GetLastError())};
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned))
        return {{}, listingProblem(GetLastError())};
    PrinterListing listing;
    const auto *info = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
        listing.names << QString::fromWCharArray(info[i].pPrinterName);
    return listing;
}

// One RAW document: the spooler hands the bytes to the printer untouched.
bool printSpoolerRaw(const QString &printer, const QByteArray &bytes, const QString &title)
{
    std::wstring name = printer.toStdWString();
    std::wstring docName = title.toStdWString();
    wchar_t dataType[] = L"RAW";
    HANDLE handle = nullptr;
    if (!OpenPrinterW(name.data(), &handle, nullptr))
        return false;
    DOC_INFO_1W doc{docName.data(), nullptr, dataType};
    bool ok = StartDocPrinterW(handle, 1, reinterpret_cast<LPBYTE>(&doc)) != 0;
    if (ok) {
        ok = StartPagePrinter(handle) != 0;
        DWORD written = 0;
        ok = ok && WritePrinter(handle, const_cast<char *>(bytes.constData()), DWORD(bytes.size()), &written)
            && written == DWORD(bytes.size());
        EndPagePrinter(handle);
        EndDocPrinter(handle);
    }
    ClosePrinter(handle);
    return ok;
}

} // namespace

std::unique_ptr<ReceiptSpooler> createSystemSpooler()
{
    return std::make_unique<BlockingSpooler>(listSpoolerPrinters, printSpoolerRaw);
}

} // namespace orvek::platform

#endif
