#include "platform/spooler/blocking_spooler.h"

#include <QtGlobal>

#ifdef Q_OS_WIN

#include <vector>
#include <windows.h>
#include <winspool.h>

namespace orvek::platform {

namespace {

QStringList listSpoolerPrinters()
{
    DWORD needed = 0;
    DWORD returned = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &returned);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &returned))
        return {};
    QStringList names;
    const auto *info = reinterpret_cast<const PRINTER_INFO_4W *>(buffer.data());
    for (DWORD i = 0; i < returned; ++i)
        names << QString::fromWCharArray(info[i].pPrinterName);
    return names;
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
