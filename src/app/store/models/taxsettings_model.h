/*
 * Describes one tax configuration as a value type that decodes from JSON and can be read from QML.
 * The fields are optional, and the accessors turn missing ones into values QML can take.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// A tax configuration of a store ("tax_configurations"); its rate is a percentage.
struct TaxsettingsModel
{
    // Makes the properties readable on a plain value without a QObject. The macro leaves the
    // access private, hence the `public:` after the properties.
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QVariant rate READ rateValue)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> name;
    std::optional<double> rate;
    std::optional<bool> isDefault;
    std::optional<QDateTime> createdAt;

    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    // A missing rate gives an invalid QVariant, not 0, which would be a real rate.
    QVariant rateValue() const { return rate ? QVariant(*rate) : QVariant(); }

    static TaxsettingsModel fromJson(const Json &json);
    Json toJson() const;
};

QList<TaxsettingsModel> taxsettingsModelFromJson(const std::string &text);

} // namespace orvek
