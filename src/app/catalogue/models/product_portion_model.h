/*
 * Holds one portion type as a copyable value with optional fields, so an absent field stays
 * distinct from an empty text, a zero or a false.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// A portion type of a store ("portion_types"): a size or serving products sell in.
struct ProductPortionModel
{
    // A gadget, not a QObject: records can be copied in lists while Qt's meta-object system still
    // reads the two properties, which have no setter.
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString label READ labelText)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> code;
    std::optional<QString> label;
    std::optional<QString> printLabel;
    std::optional<qint64> sortOrder;
    std::optional<bool> active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Absent and empty both read as empty text here; test the optional itself where the difference
    // matters.
    QString idText() const { return id.value_or(QString()); }
    QString labelText() const { return label.value_or(QString()); }

    static ProductPortionModel fromJson(const Json &json);
    Json toJson() const;
};

QList<ProductPortionModel> productPortionModelFromJson(const std::string &text);

} // namespace orvek
