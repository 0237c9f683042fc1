/*
 * Converts the kitchen ticket answer between JSON and typed records, in both directions. The
 * top-level reader fills the plain fields and reads the nested jobs, log and printed items as
 * records of their own; a job in turn holds its items and its meta. The writers mirror the readers
 * key by key, so a key changed in one must change in the other. Printer lists have their own
 * reader and writer here, and a malformed list stops the reading with a ModelFormatError.
 */
#include "sales/screens/billing/models/kot_render_model.h"

#include "core/utils/json_fields.h"

namespace orvek {

namespace {

using jsonfield::boolean;
using jsonfield::integer;
using jsonfield::record;
using jsonfield::recordList;
using jsonfield::text;
using jsonfield::value;

// Printer numbers: a list of whole numbers; absent or null reads as empty.
QList<qint64> printerNumbers(const Json &object, const char *key)
{
    QList<qint64> list;
    // Once read, an absent key, a null and an empty list are the same empty QList, so all three
    // are written back as [].
    const auto numbers = jsonfield::any(object, key);
    if (!numbers)
        return list;
    if (!numbers->is_array())
        throw ModelFormatError(std::string(key) + " is not a list");
    for (const auto &element : *numbers) {
        // The check is on the JSON type, not the value: 2 passes, while 2.0, "2" and true throw.
        // One bad element rejects the whole list; no partial list is returned.
        if (!element.is_number_integer())
            throw ModelFormatError(std::string(key) + " holds a value that is not an integer");
        list.append(element.get<qint64>());
    }
    return list;
}

// Overloads the jsonfield::value brought in by the using declaration above. Without that
// declaration this function would hide the jsonfield one, and the calls for the other field types
// would not compile.
Json value(const QList<qint64> &numbers)
{
    // An explicit array, so that no printers writes [] and not null.
    Json array = Json::array();
    for (const qint64 n : numbers)
        array.push_back(n);
    return array;
}

} // namespace

KotRenderModel::KotLog KotRenderModel::KotLog::fromJson(const Json &json)
{
    // Filled by position: the values must stay in the order in which KotLog declares its members.
    // The member id is taken as raw JSON, so its type is not checked.
    return {boolean(json, "inserted"), text(json, "id"), jsonfield::any(json, "sent_by_member_id")};
}

Json KotRenderModel::KotLog::toJson() const
{
    return {{"inserted", value(inserted)}, {"id", value(id)}, {"sent_by_member_id", value(sentByMemberId)}};
}

KotRenderModel::PrintedItem KotRenderModel::PrintedItem::fromJson(const Json &json)
{
    PrintedItem item;
    item.key = text(json, "key");
    item.lineId = text(json, "line_id");
    item.name = text(json, "name");
    item.qty = integer(json, "qty");
    item.sendToKitchen = boolean(json, "send_to_kitchen");
    item.printers = printerNumbers(json, "printers");
    item.printerDefaulted = boolean(json, "printer_defaulted");
    // These two keys are camelCase while their neighbours use underscores; the spelling has to
    // match the one in toJson.
    item.previousKotStatus = text(json, "previousKotStatus");
    item.newKotStatus = text(json, "newKotStatus");
    item.action = text(json, "action");
    return item;
}

Json KotRenderModel::PrintedItem::toJson() const
{
    return {{"key", value(key)},
            {"line_id", value(lineId)},
            {"name", value(name)},
            {"qty", value(qty)},
            {"send_to_kitchen", value(sendToKitchen)},
            {"printers", value(printers)},
            {"printer_defaulted", value(printerDefaulted)},
            {"previousKotStatus", value(previousKotStatus)},
            {"newKotStatus", value(newKotStatus)},
            {"action", value(action)}};
}

KotRenderModel::KOTItems KotRenderModel::KOTItems::fromJson(const Json &json)
{
    KOTItems item;
    item.key = text(json, "key");
    item.lineId = text(json, "line_id");
    item.name = text(json, "name");
    item.qty = integer(json, "qty");
    item.lineType = text(json, "line_type");
    // The printer list is under "printer_nos" here, but under "printers" in a printed item and at
    // the top level.
    item.printerNos = printerNumbers(json, "printer_nos");
    item.printerDefaulted = boolean(json, "printer_defaulted");
    return item;
}

Json KotRenderModel::KOTItems::toJson() const
{
    return {{"key", value(key)},
            {"line_id", value(lineId)},
            {"name", value(name)},
            {"qty", value(qty)},
            {"line_type", value(lineType)},
            {"printer_nos", value(printerNos)},
            {"printer_defaulted", value(printerDefaulted)}};
}

KotRenderModel::Meta KotRenderModel::Meta::fromJson(const Json &json)
{
    // Also filled by position. bytes and widthChars have the same type, so swapping them would
    // compile and silently exchange the two numbers.
    return {text(json, "driver"), integer(json, "bytes"), integer(json, "width_chars")};
}

Json KotRenderModel::Meta::toJson() const
{
    return {{"driver", value(driver)}, {"bytes", value(bytes)}, {"width_chars", value(widthChars)}};
}

KotRenderModel::Job KotRenderModel::Job::fromJson(const Json &json)
{
    Job job;
    job.printerNo = integer(json, "printer_no");
    job.output = text(json, "output");
    job.kind = text(json, "kind");
    job.payloadBase64 = text(json, "payload_base64");
    job.preview = text(json, "preview");
    job.printableItems = integer(json, "printable_items");
    // Each element becomes a KOTItems, not a PrintedItem: the ticket's own lines carry a line
    // type, whereas the printed items carry the kitchen status before and after.
    job.items = recordList<KOTItems>(json, "items");
    // Stays optional, so a job can exist without its meta.
    job.meta = record<Meta>(json, "meta");
    return job;
}

Json KotRenderModel::Job::toJson() const
{
    return {{"printer_no", value(printerNo)},
            {"output", value(output)},
            {"kind", value(kind)},
            {"payload_base64", value(payloadBase64)},
            {"preview", value(preview)},
            {"printable_items", value(printableItems)},
            {"items", value(items)},
            {"meta", value(meta)}};
}

KotRenderModel KotRenderModel::fromJson(const Json &json)
{
    KotRenderModel model;
    model.ok = boolean(json, "ok");
    model.output = text(json, "output");
    model.kind = text(json, "kind");
    model.resultStatus = text(json, "result_status");
    model.printType = text(json, "print_type");
    // The answer's own printer list, read separately from each job's single printer_no; nothing
    // here checks that the two agree.
    model.printers = printerNumbers(json, "printers");
    model.printableItems = integer(json, "printable_items");
    model.jobs = recordList<Job>(json, "jobs");
    model.orderUpdated = boolean(json, "order_updated");
    // Optional like a job's meta, while jobs and printed items are plain lists that can only be
    // empty.
    model.kotLog = record<KotLog>(json, "kot_log");
    model.printedItems = recordList<PrintedItem>(json, "printed_items");
    return model;
}

Json KotRenderModel::toJson() const
{
    // The keys are listed in the order in which fromJson reads them, which makes the two easy to
    // compare when a field is added.
    return {{"ok", value(ok)},
            {"output", value(output)},
            {"kind", value(kind)},
            {"result_status", value(resultStatus)},
            {"print_type", value(printType)},
            {"printers", value(printers)},
            {"printable_items", value(printableItems)},
            {"jobs", value(jobs)},
            {"order_updated", value(orderUpdated)},
            {"kot_log", value(kotLog)},
            {"printed_items", value(printedItems)}};
}

} // namespace orvek
