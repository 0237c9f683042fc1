/*
 * Pure functions over SavedPrinter records: telling printers apart, wording them for the screens,
 * picking and moving them in a list, converting them to and from map entries, and checking a typed
 * network address. Nothing here keeps state or touches hardware. isScreenPrinter is the test the
 * display functions share, and printerToVariant gathers their answers into one map for a view.
 */
#include "printers/services/printer_rules.h"

#include "core/translations/app_translations.h"
#include "printers/services/printer_address_check.h"

#include <QStringList>

namespace orvek {

bool isScreenPrinter(const SavedPrinter &printer)
{
    return printer.name == QStringLiteral("Screen Printer") && printer.connectionType == PrinterConnectionType::NETWORK;
}

bool isSamePrinter(const SavedPrinter &placed, const SavedPrinter &other)
{
    // A record without an address matches nothing, not even a copy of itself, so
    // appendUnlessPresent adds such a record every time.
    return placed.address && !placed.address->isEmpty() && placed.address == other.address
        && placed.connectionType == other.connectionType;
}

void appendUnlessPresent(QList<SavedPrinter> &list, const SavedPrinter &printer)
{
    for (const auto &placed : std::as_const(list)) {
        if (isSamePrinter(placed, printer))
            return;
    }
    list.append(printer);
}

QString connectionDisplayName(const SavedPrinter &printer)
{
    // Asked first because the on-screen printer is also of type NETWORK and would otherwise be
    // shown as a network printer.
    if (isScreenPrinter(printer))
        return trKey("printer_kind_screen");
    if (!printer.connectionType)
        return trKey("unknown");
    return shownConnectionKind(*printer.connectionType);
}

QString shownConnectionKind(PrinterConnectionType type)
{
    // The stored names stay as they are; only what the screens show is translated.
    switch (type) {
    case PrinterConnectionType::BLE: return trKey("printer_kind_ble");
    case PrinterConnectionType::USB: return trKey("printer_kind_usb");
    case PrinterConnectionType::NETWORK: return trKey("printer_kind_network");
    }
    return {};
}

QString displayAddress(const SavedPrinter &printer)
{
    const QString address = printer.address.value_or(QString());
    // For the on-screen printer "till_2" shows as "till"; an address without "_" comes back whole.
    return isScreenPrinter(printer) ? address.section(u'_', 0, 0) : address;
}

std::optional<SavedPrinter> printerByNumber(const QList<SavedPrinter> &savedList, int number)
{
    // The check has to precede at(), which must not be given an index outside the list. Number 1
    // reads index 0, and a number equal to the size reads the last record.
    if (number < 1 || number > savedList.size())
        return std::nullopt;
    return savedList.at(number - 1);
}

QList<SavedPrinter> reordered(QList<SavedPrinter> list, int from, int to)
{
    if (from < 0 || from >= list.size() || to < 0 || to > list.size())
        return list;
    const SavedPrinter moved = list.takeAt(from);
    // Taking the record out moves everything behind it one place forward, so a target beyond it
    // drops by one. With [A, B, C], from 0 and to 2, the rest is [B, C] and A goes in at 1, giving
    // [B, A, C].
    list.insert(from < to ? to - 1 : to, moved);
    return list;
}

SavedPrinter printerFromNetworkEntry(const QMap<QString, QString> &entry)
{
    SavedPrinter printer;
    // A missing key leaves the field unset, whereas a key with an empty text sets it to that empty
    // text.
    if (entry.contains(QStringLiteral("ip")))
        printer.address = entry.value(QStringLiteral("ip"));
    if (entry.contains(QStringLiteral("name")))
        printer.name = entry.value(QStringLiteral("name"));
    printer.connectionType = PrinterConnectionType::NETWORK;
    return printer;
}

QMap<QString, QString> networkEntryFromPrinter(const SavedPrinter &printer)
{
    // The fallbacks replace only unset fields; a name that is set but empty is passed on empty.
    return {{QStringLiteral("name"), printer.name.value_or(QStringLiteral("Unnamed Printer"))},
        {QStringLiteral("ip"), printer.address.value_or(QStringLiteral("0.0.0.0"))}};
}

QVariantMap printerToVariant(const SavedPrinter &printer)
{
    return {
        {QStringLiteral("address"), printer.address.value_or(QString())},
        // The screen printer is known by its stored English name; it shows the screens' word for it.
        {QStringLiteral("name"), isScreenPrinter(printer) ? trKey("screen_printer") : printer.name.value_or(QString())},
        {QStringLiteral("connectionType"),
            printer.connectionType ? printerConnectionTypeName(*printer.connectionType) : QString()},
        {QStringLiteral("isScreen"), isScreenPrinter(printer)},
        {QStringLiteral("connectionName"), connectionDisplayName(printer)},
        {QStringLiteral("displayAddress"), displayAddress(printer)},
    };
}

QVariantList printersToVariantList(const QList<SavedPrinter> &printers)
{
    QVariantList list;
    for (const auto &printer : printers)
        list.append(printerToVariant(printer));
    return list;
}

QString networkPrinterAddressProblem(const QString &typed)
{
    const QString address = typed.trimmed();
    // Tested before the split, so that a typed port gets its own message instead of the general
    // one.
    if (address.contains(u':'))
        return trKey(QStringLiteral("printer_ip_without_port"));
    const QString invalid = trKey(QStringLiteral("printer_ip_four_numbers"));
    const QStringList parts = address.split(u'.');
    // split keeps empty parts: "1..2.3" also yields four, and its empty one is refused in the
    // loop.
    if (parts.size() != 4)
        return invalid;
    for (const QString &part : parts) {
        bool number = false;
        const int value = part.toInt(&number);
        // The length limit refuses "0001", which toInt would read as 1.
        if (part.isEmpty() || part.size() > 3 || !number || value < 0 || value > 255)
            return invalid;
        // toInt takes a sign, so "+5" gets this far as 5 and is refused here.
        for (const QChar c : part)
            if (!c.isDigit())
                return invalid;
    }
    return {};
}

} // namespace orvek
