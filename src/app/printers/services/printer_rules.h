#pragma once

#include "core/storages/saved_printer.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

namespace orvek {

// The on-screen printer: named "Screen Printer" and of type NETWORK, both.
bool isScreenPrinter(const SavedPrinter &printer);

// Identity in device lists: the placed record has a non-empty address, equal to
// the other's, and the same connection type (two absent types are equal).
bool isSamePrinter(const SavedPrinter &placed, const SavedPrinter &other);

// Appends the printer unless a printer already in the list is the same one.
void appendUnlessPresent(QList<SavedPrinter> &list, const SavedPrinter &printer);

// "SCREEN", the type's name, or "Unknown" without a type, in the screens' language.
QString connectionDisplayName(const SavedPrinter &printer);
// A link kind as the screens name it ("NETWORK" in English), in their language.
QString shownConnectionKind(PrinterConnectionType type);
// For a screen printer its address up to the first "_"; otherwise the address.
QString displayAddress(const SavedPrinter &printer);

// Printers are numbered by position in the saved list from 1; printer 1 is the
// default. A number outside the list names no printer.
std::optional<SavedPrinter> printerByNumber(const QList<SavedPrinter> &savedList, int number);

// Moves the printer at `from` so that it lands where a list that reports the
// target counted before the removal says (`to` may be one past the end).
QList<SavedPrinter> reordered(QList<SavedPrinter> list, int from, int to);

// Network printer entries {name, ip} and the records the add-printer screen makes of them.
SavedPrinter printerFromNetworkEntry(const QMap<QString, QString> &entry);
QMap<QString, QString> networkEntryFromPrinter(const SavedPrinter &printer);

// What a view reads of a printer.
QVariantMap printerToVariant(const SavedPrinter &printer);
QVariantList printersToVariantList(const QList<SavedPrinter> &printers);

} // namespace orvek
