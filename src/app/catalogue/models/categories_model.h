/*
 * Holds one category as optionals, so an absent field stays distinct from an empty one, and lets
 * QML read its id and name.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// A product category of a store ("product_categories").
struct CategoriesModel
{
    // The macro leaves the access private, so the `public:` below is needed even in a struct.
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
public:
    std::optional<QString> id;
    std::optional<QString> name;
    std::optional<Json> brandId;  // carried as read
    std::optional<QString> storeId;
    std::optional<Json> parentId; // carried as read
    std::optional<QDateTime> createdAt;
    std::optional<bool> autoBarcodeEnabled;
    std::optional<QString> barcodePrefix;

    // An absent id reads as empty text here.
    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }

    static CategoriesModel fromJson(const Json &json);
    Json toJson() const;
};

QList<CategoriesModel> categoriesModelFromJson(const std::string &text);

} // namespace orvek
