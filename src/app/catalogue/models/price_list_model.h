#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// A price list of a store ("price_lists"); portioned lines are priced by the chosen one.
struct PriceListModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString code READ codeText)
    Q_PROPERTY(QString name READ nameText)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<bool> active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString idText() const { return id.value_or(QString()); }
    QString codeText() const { return code.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }

    static PriceListModel fromJson(const Json &json);
    Json toJson() const;
};

QList<PriceListModel> priceListModelFromJson(const std::string &text);

} // namespace orvek
