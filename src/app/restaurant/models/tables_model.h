#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace orvek {

// One row of "restaurant_tables": a table on a floor, its live status and the
// member who holds it. Every field may be missing. Numbers are read strictly
// (60.0 for a position fails the whole read) and "status_note",
// "occupied_since" and "lock_until" are carried as they came.
struct TablesModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString label READ labelText)
    Q_PROPERTY(QString code READ codeText)
    Q_PROPERTY(QString floorId READ floorIdText)
    Q_PROPERTY(QString shownName READ shownName)
    Q_PROPERTY(int seats READ seats)
    Q_PROPERTY(QString status READ statusText)
    Q_PROPERTY(QString lockedBy READ lockOwner)
    Q_PROPERTY(QString lockedOn READ lockDevice)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> floorId;
    std::optional<QString> code;
    std::optional<QString> label;
    std::optional<qint64> seatCount;
    std::optional<bool> isActive;
    std::optional<QString> status;
    std::optional<Json> statusNote;
    std::optional<Json> occupiedSince;
    std::optional<Json> lockedByMemberId;
    // The terminal the holder opened the table on (see SecureStorage::getTerminalId).
    std::optional<QString> lockedByDevice;
    std::optional<Json> lockUntil;
    std::optional<qint64> x;
    std::optional<qint64> y;
    std::optional<qint64> w;
    std::optional<qint64> h;
    std::optional<qint64> rotation;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString idText() const { return id.value_or(QString()); }
    QString labelText() const { return label.value_or(QString()); }
    QString codeText() const { return code.value_or(QString()); }
    QString floorIdText() const { return floorId.value_or(QString()); }
    // The label, else the code, else "Table" in the screens' language.
    QString shownName() const;
    // The label, else the code: how a transfer names its target.
    QString labelOrCode() const;
    int seats() const { return static_cast<int>(seatCount.value_or(0)); }
    QString statusText() const { return status.value_or(QString()); }
    // The holder's member id; empty when nobody holds the table.
    QString lockOwner() const;
    QString lockDevice() const { return lockedByDevice.value_or(QString()); }
    // The holder, on the terminal it is taken on (none when the member is empty).
    void setLockOwner(const QString &memberId, const QString &terminalId = {});
    // Held by another member, or by this member on another terminal: a lock is
    // a member's on one terminal. A lock that names no terminal is the member's
    // on any.
    bool heldElsewhere(const QString &memberId, const QString &terminalId) const;

    static TablesModel fromJson(const Json &json);
    Json toJson() const;
    // The record as the sales screen's route arguments carry it.
    QVariantMap toVariantMap() const;
    static TablesModel fromVariant(const QVariant &value);
};

QList<TablesModel> tablesModelFromJson(const std::string &text);

} // namespace orvek
