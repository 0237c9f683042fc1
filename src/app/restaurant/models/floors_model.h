#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace orvek {

// One row of "restaurant_floors". Every field may be missing; the canvas size
// is carried, never written.
struct FloorsModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
    // Where the plan loads from on this terminal (the row keeps its key).
    Q_PROPERTY(QString planImageUrl READ planImageAddress)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> name;
    std::optional<bool> isActive;
    std::optional<QString> planImageUrl;
    std::optional<qint64> canvasW;
    std::optional<qint64> canvasH;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    QString planImageText() const { return planImageUrl.value_or(QString()); }
    QString planImageAddress() const;

    static FloorsModel fromJson(const Json &json);
    Json toJson() const;
};

QList<FloorsModel> floorsModelFromJson(const std::string &text);

} // namespace orvek
