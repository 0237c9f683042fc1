/*
 * Converts a saved printer to and from its JSON record, with the link kind stored as a name.
 * Reading tolerates ids of mixed JSON types and unknown link kinds, and turns other failures into
 * PrinterFormatError.
 */
#include "core/storages/saved_printer.h"

#include "core/utils/json_fields.h"

namespace orvek {

namespace {

// USB ids come as texts or as numbers depending on who wrote the record.
std::optional<QString> textForm(const nlohmann::ordered_json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // A number becomes its JSON digits, so 1155 reads as "1155", the same as the text "1155".
    return QString::fromStdString(it->dump());
}

} // namespace

QString printerConnectionTypeName(PrinterConnectionType type)
{
    switch (type) {
    case PrinterConnectionType::BLE:
        return QStringLiteral("BLE");
    case PrinterConnectionType::USB:
        return QStringLiteral("USB");
    case PrinterConnectionType::NETWORK:
        return QStringLiteral("NETWORK");
    }
    // Reached only by a value outside the three enumerators, and gives a null text.
    return {};
}

std::optional<PrinterConnectionType> printerConnectionTypeFromName(const QString &name)
{
    const QString upper = name.toUpper();
    for (auto type : {PrinterConnectionType::BLE, PrinterConnectionType::USB, PrinterConnectionType::NETWORK}) {
        // Only the input is upper-cased, so the names above must stay in capitals: "ble" finds
        // BLE, "Bluetooth" finds nothing.
        if (upper == printerConnectionTypeName(type))
            return type;
    }
    return std::nullopt;
}

SavedPrinter SavedPrinter::fromJson(const nlohmann::ordered_json &object)
{
    try {
        // Checked before any field is looked up, so that the message names the type found, as in
        // "expected an object, not array".
        if (!object.is_object())
            throw std::invalid_argument(std::string("expected an object, not ") + object.type_name());
        SavedPrinter printer;
        printer.address = jsonfield::text(object, "address");
        printer.name = jsonfield::text(object, "name");
        // An unknown name is no error: the type stays empty, and toJson then writes null in its
        // place.
        if (const auto type = jsonfield::text(object, "connectionType"))
            printer.connectionType = printerConnectionTypeFromName(*type);
        printer.isConnected = jsonfield::boolean(object, "isConnected");
        printer.vendorId = textForm(object, "vendorId");
        printer.productId = textForm(object, "productId");
        return printer;
    } catch (const std::exception &failure) {
        // Wrapping every standard exception here leaves callers one type to catch.
        throw PrinterFormatError(failure.what());
    }
}

nlohmann::ordered_json SavedPrinter::toJson() const
{
    return nlohmann::ordered_json{
        {"address", jsonfield::value(address)},
        {"name", jsonfield::value(name)},
        {"connectionType",
            connectionType ? nlohmann::ordered_json(printerConnectionTypeName(*connectionType).toStdString())
                           : nlohmann::ordered_json(nullptr)},
        {"isConnected", jsonfield::value(isConnected)},
        {"vendorId", jsonfield::value(vendorId)},
        {"productId", jsonfield::value(productId)},
    };
}

} // namespace orvek
