/*
 * Converts table records between JSON, Qt variants and the struct, and answers who holds a table
 * and what it is called. The variant conversions go through the JSON ones, so the key names are
 * the same in both forms. The lock is a pair, member and terminal, which is set together and
 * compared together.
 */
#include "restaurant/models/tables_model.h"

#include "core/translations/app_translations.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvek {

QString TablesModel::shownName() const
{
    const QString named = labelOrCode();
    return named.isEmpty() ? trKey("table") : named;
}

QString TablesModel::labelOrCode() const
{
    // An empty label counts as none, so label "" with code "T4" gives "T4".
    if (label && !label->isEmpty())
        return *label;
    return code.value_or(QString());
}

QString TablesModel::lockOwner() const
{
    // The field is carried as raw JSON, so its kind is checked before it is read as text; a null
    // or a number counts as no holder.
    if (lockedByMemberId && lockedByMemberId->is_string())
        return QString::fromStdString(lockedByMemberId->get<std::string>());
    return {};
}

void TablesModel::setLockOwner(const QString &memberId, const QString &terminalId)
{
    // Without a member the terminal goes too, so no lock is left naming a device but no holder.
    if (memberId.isEmpty()) {
        lockedByMemberId.reset();
        lockedByDevice.reset();
        return;
    }
    lockedByMemberId = Json(memberId.toStdString());
    // Stored as missing rather than as an empty text, which also keeps the key out of toJson().
    if (terminalId.isEmpty())
        lockedByDevice.reset();
    else
        lockedByDevice = terminalId;
}

bool TablesModel::heldElsewhere(const QString &memberId, const QString &terminalId) const
{
    const QString holder = lockOwner();
    if (holder.isEmpty())
        return false;
    // With the lock held by "m1" on "t1", the answer is true for "m2" on any terminal and for "m1"
    // on "t2", and false for "m1" on "t1". Had the lock named no terminal, "m1" would get false
    // everywhere.
    if (holder != memberId)
        return true;
    const QString device = lockDevice();
    return !device.isEmpty() && device != terminalId;
}

TablesModel TablesModel::fromJson(const Json &json)
{
    using namespace jsonfield;
    const Json &o = requireObject(json, "TablesModel");
    TablesModel t;
    t.id = text(o, "id");
    t.storeId = text(o, "store_id");
    t.floorId = text(o, "floor_id");
    t.code = text(o, "code");
    t.label = text(o, "label");
    t.seatCount = integer(o, "seat_count");
    t.isActive = boolean(o, "is_active");
    t.status = text(o, "status");
    // Kept as raw JSON, whatever its kind, unlike the typed fields around it.
    t.statusNote = any(o, "status_note");
    t.occupiedSince = any(o, "occupied_since");
    t.lockedByMemberId = any(o, "locked_by_member_id");
    t.lockedByDevice = text(o, "locked_by_device");
    t.lockUntil = any(o, "lock_until");
    t.x = integer(o, "x");
    t.y = integer(o, "y");
    t.w = integer(o, "w");
    t.h = integer(o, "h");
    t.rotation = integer(o, "rotation");
    t.createdAt = dateTime(o, "created_at");
    t.updatedAt = dateTime(o, "updated_at");
    return t;
}

Json TablesModel::toJson() const
{
    using jsonfield::value;
    Json row{{"id", value(id)},
                {"store_id", value(storeId)},
                {"floor_id", value(floorId)},
                {"code", value(code)},
                {"label", value(label)},
                {"seat_count", value(seatCount)},
                {"is_active", value(isActive)},
                {"status", value(status)},
                {"status_note", value(statusNote)},
                {"occupied_since", value(occupiedSince)},
                {"locked_by_member_id", value(lockedByMemberId)},
                {"lock_until", value(lockUntil)},
                {"x", value(x)},
                {"y", value(y)},
                {"w", value(w)},
                {"h", value(h)},
                {"rotation", value(rotation)},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)}};
    // The one key left out when its field is missing; the keys above are in the row whatever their
    // fields hold.
    if (lockedByDevice)
        row["locked_by_device"] = lockedByDevice->toStdString();
    return row;
}

QVariantMap TablesModel::toVariantMap() const
{
    // Goes through JSON text because the two JSON types do not convert directly; the map has the
    // keys of toJson().
    return QJsonDocument::fromJson(QByteArray::fromStdString(toJson().dump())).object().toVariantMap();
}

TablesModel TablesModel::fromVariant(const QVariant &value)
{
    // A variant that already holds the record is unwrapped as it is. Anything else is treated as a
    // map and read under the strict rules of fromJson(), so a badly typed value fails here too.
    if (value.metaType() == QMetaType::fromType<TablesModel>())
        return value.value<TablesModel>();
    const QByteArray text = QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    return fromJson(Json::parse(text.toStdString()));
}

QList<TablesModel> tablesModelFromJson(const std::string &text)
{
    return parseModelList<TablesModel>(text);
}

} // namespace orvek
