#pragma once

#include "json/ordered_json_fwd.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace orvek {

// The link kinds of a saved printer; stored under their names.
enum class PrinterConnectionType { BLE, USB, NETWORK };

QString printerConnectionTypeName(PrinterConnectionType type);
// Upper-cased comparison with the names; anything else gives no type.
std::optional<PrinterConnectionType> printerConnectionTypeFromName(const QString &name);

// A stored printer record that cannot be read; the message begins
// "Invalid Printer JSON format: ".
class PrinterFormatError : public std::runtime_error
{
public:
    explicit PrinterFormatError(const std::string &failure)
        : std::runtime_error("Invalid Printer JSON format: " + failure)
    {}
};

// The record of one printer the device knows, as the secure store keeps it.
struct SavedPrinter
{
    std::optional<QString> address;
    std::optional<QString> name;
    std::optional<PrinterConnectionType> connectionType;
    std::optional<bool> isConnected;
    std::optional<QString> vendorId;
    std::optional<QString> productId;

    // Throws PrinterFormatError.
    static SavedPrinter fromJson(const nlohmann::ordered_json &object);
    nlohmann::ordered_json toJson() const;

    bool operator==(const SavedPrinter &) const = default;
};

} // namespace orvek
