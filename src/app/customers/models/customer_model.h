/*
 * Holds a customer record as it travels between the backend's JSON, the C++ code and the screens.
 * Optional members keep "not sent" apart from "empty"; the text getters behind the properties drop
 * that difference for QML.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QObject>
#include <QStringList>

namespace orvek {

// A customer's postal address: six optional texts.
struct Address
{
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> postalCode;
    std::optional<QString> city;
    std::optional<QString> region;
    std::optional<QString> country;

    static Address fromJson(const Json &json);
    Json toJson() const;
};

// The customer's metadata object: its keys are not read, and it writes back as {}.
struct MetaData
{
    static MetaData fromJson(const Json &) { return {}; }
    Json toJson() const { return Json::object(); }
};

// A store's customer ("customers").
struct CustomerModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name READ nameText)
    Q_PROPERTY(QString phone READ phoneText)
    Q_PROPERTY(QString email READ emailText)
    Q_PROPERTY(QString gstin READ gstinText)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> gstin;
    // Unset writes null, while an Address whose six texts are all unset still writes an object.
    std::optional<Address> address;
    // Not optional: a missing list and an empty one read alike, and both write back as [].
    QStringList tags;
    std::optional<QString> notes;
    // Carries presence alone, since the object's contents are not kept.
    std::optional<MetaData> metadata;
    // In UTC once fromJson has read it.
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString idText() const { return id.value_or(QString()); }
    QString nameText() const { return name.value_or(QString()); }
    QString phoneText() const { return phone.value_or(QString()); }
    QString emailText() const { return email.value_or(QString()); }
    QString gstinText() const { return gstin.value_or(QString()); }

    // Throws ModelFormatError when the tags are not a list of texts.
    static CustomerModel fromJson(const Json &json);
    Json toJson() const;
};

QList<CustomerModel> customerModelFromJson(const std::string &text);

} // namespace orvek
