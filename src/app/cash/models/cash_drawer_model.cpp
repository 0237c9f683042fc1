/*
 * Converts drawer records between JSON and CashDrawerModel and narrows a list of them by name. A
 * list's text goes through parseModelList, which builds the rows as CashDrawerModel, and toJson
 * writes a record back under the keys fromJson reads. Metadata keeps nothing but its presence.
 */
#include "cash/models/cash_drawer_model.h"

namespace orvek {

using namespace jsonfield;

namespace cashdrawer {

Metadata Metadata::fromJson(const Json &json)
{
    // The shape is still checked although no field is kept.
    requireObject(json, "metadata");
    return {};
}

} // namespace cashdrawer

CashDrawerModel CashDrawerModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "cash drawer");
    CashDrawerModel m;
    m.id = text(o, "id");
    m.storeId = text(o, "store_id");
    m.name = text(o, "name");
    m.isShared = boolean(o, "is_shared");
    m.autoNewSeq = boolean(o, "auto_new_seq");
    m.isActive = boolean(o, "is_active");
    // When nothing is found here the field stays unset and toJson writes null, while metadata that
    // was read is written as an empty object.
    if (const auto metadata = any(o, "metadata"))
        m.metadata = cashdrawer::Metadata::fromJson(*metadata);
    m.createdAt = dateTime(o, "created_at");
    m.updatedAt = dateTime(o, "updated_at");
    return m;
}

Json CashDrawerModel::toJson() const
{
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"name", value(name)},
                {"is_shared", value(isShared)},
                {"auto_new_seq", value(autoNewSeq)},
                {"is_active", value(isActive)},
                {"metadata", metadata ? metadata->toJson() : Json()},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
}

QList<CashDrawerModel> cashDrawerModelFromJson(const std::string &text)
{
    return parseModelList<CashDrawerModel>(text);
}

QList<CashDrawerModel> drawersMatching(const QList<CashDrawerModel> &drawers, const QString &search)
{
    // Lower-cased once, ahead of the loop: " Bar " becomes "bar" and finds "Front BAR".
    const QString needle = search.trimmed().toLower();
    if (needle.isEmpty())
        return drawers;
    QList<CashDrawerModel> matching;
    for (const auto &drawer : drawers)
        if (drawer.name.value_or(QString()).toLower().contains(needle))
            matching.append(drawer);
    return matching;
}

} // namespace orvek
