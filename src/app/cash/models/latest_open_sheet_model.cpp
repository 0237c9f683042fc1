/*
 * Reads the summary of a cash sequence from JSON into nested records and writes it back. Text is
 * parsed first, then the sheet reads its totals and its list of payment methods, each part through
 * its own fromJson. Broken JSON and a method list of the wrong kind both leave as
 * ModelFormatError. Two values, declared and openingTerminal, are carried as raw JSON without
 * being interpreted.
 */
#include "cash/models/latest_open_sheet_model.h"

namespace orvek {

using namespace jsonfield;

namespace opensheet {

namespace {

// Reads one entry of the totals. One that isn't found stays unset, so a summary without refunds
// still reads; one that is found has to be a proper entry.
std::optional<Discounts> entry(const Json &object, const char *key)
{
    auto value = any(object, key);
    if (!value)
        return std::nullopt;
    return Discounts::fromJson(*value);
}

// The way back for entry: an unset one is written as null, so its key stays in the object.
Json entryJson(const std::optional<Discounts> &value)
{
    return value ? value->toJson() : Json();
}

} // namespace

Discounts Discounts::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "totals entry");
    return Discounts{integer(object, "count"), money(object, "amount")};
}

Json Discounts::toJson() const
{
    return Json{{"count", value(count)}, {"amount", value(amount)}};
}

Totals Totals::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "totals");
    // Filled by position in the order the struct declares. All five have the same type, so two
    // swapped entries would compile and show, say, taxes as refunds.
    return Totals{entry(object, "net"), entry(object, "sales"), entry(object, "taxes"),
                  entry(object, "refunds"), entry(object, "discounts")};
}

Json Totals::toJson() const
{
    return Json{{"net", entryJson(net)},
                {"sales", entryJson(sales)},
                {"taxes", entryJson(taxes)},
                {"refunds", entryJson(refunds)},
                {"discounts", entryJson(discounts)}};
}

ByMethod ByMethod::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "by_method element");
    ByMethod line;
    line.code = text(object, "code");
    line.method = text(object, "method");
    line.status = text(object, "status");
    // Null when nothing was found, which toJson then writes as it is.
    line.declared = any(object, "declared").value_or(Json());
    line.expected = money(object, "expected");
    line.methodId = text(object, "method_id");
    line.difference = money(object, "difference");
    line.salesCount = integer(object, "sales_count");
    line.salesAmount = money(object, "sales_amount");
    line.tenderGroup = text(object, "tender_group");
    line.allowDeclare = boolean(object, "allow_declare");
    return line;
}

Json ByMethod::toJson() const
{
    return Json{{"code", value(code)},
                {"method", value(method)},
                {"status", value(status)},
                {"declared", declared},
                {"expected", value(expected)},
                {"method_id", value(methodId)},
                {"difference", value(difference)},
                {"sales_count", value(salesCount)},
                {"sales_amount", value(salesAmount)},
                {"tender_group", value(tenderGroup)},
                {"allow_declare", value(allowDeclare)}};
}

} // namespace opensheet

LatestOpenSheetModel LatestOpenSheetModel::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "cash sequence summary");
    LatestOpenSheetModel sheet;
    if (auto totals = any(object, "totals"))
        sheet.totals = opensheet::Totals::fromJson(*totals);
    if (auto methods = any(object, "by_method")) {
        // Checked before the loop because the JSON library also iterates objects, by their values,
        // which would then be taken for method lines.
        if (!methods->is_array())
            throw ModelFormatError("\"by_method\" is not a list");
        // An exception from one line leaves the whole function, so no sheet with only some of its
        // methods is returned.
        for (const auto &element : *methods)
            sheet.byMethod.append(opensheet::ByMethod::fromJson(element));
    }
    sheet.closedAt = dateTime(object, "closed_at");
    sheet.openedAt = dateTime(object, "opened_at");
    sheet.openedBy = text(object, "opened_by");
    sheet.drawerName = text(object, "drawer_name");
    sheet.sequenceId = text(object, "sequence_id");
    sheet.sequenceNo = integer(object, "sequence_no");
    sheet.openingTerminal = any(object, "opening_terminal").value_or(Json());
    return sheet;
}

Json LatestOpenSheetModel::toJson() const
{
    // Made an array from the start, so a sheet without methods writes an empty list; a plain Json
    // would stay null.
    Json methods = Json::array();
    for (const auto &line : byMethod)
        methods.push_back(line.toJson());
    return Json{{"totals", totals ? totals->toJson() : Json()},
                {"by_method", methods},
                {"closed_at", value(closedAt)},
                {"opened_at", value(openedAt)},
                {"opened_by", value(openedBy)},
                {"drawer_name", value(drawerName)},
                {"sequence_id", value(sequenceId)},
                {"sequence_no", value(sequenceNo)},
                {"opening_terminal", openingTerminal}};
}

LatestOpenSheetModel latestOpenSheetModelFromJson(const QString &text)
{
    Json document;
    // Only the parsing is inside the try. It turns the library's syntax error into the error type
    // used for a wrong shape; what fromJson throws passes through unchanged.
    try {
        document = Json::parse(text.toStdString());
    } catch (const Json::parse_error &error) {
        throw ModelFormatError(std::string("not JSON: ") + error.what());
    }
    return LatestOpenSheetModel::fromJson(document);
}

} // namespace orvek
