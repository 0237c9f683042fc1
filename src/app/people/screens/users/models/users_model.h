#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace orvek {

// A member of the store: a row of "store_members" without its PIN, which the
// client never reads.
struct UsersModel
{
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> code;
    std::optional<QString> displayName;
    std::optional<QString> role;
    std::optional<bool> isActive;
    std::optional<QDateTime> createdAt;
    // A role's id, or a role's code.
    std::optional<QString> roleId;
    // The store's owner, whom only the owner changes and nobody removes.
    std::optional<bool> isOwner;

    QString idText() const { return id.value_or(QString()); }
    bool active() const { return isActive.value_or(true); }
    bool owner() const { return isOwner.value_or(false); }
    // The display name, else the code, else "No Name".
    QString shownName() const;

    static UsersModel fromJson(const Json &json);
    Json toJson() const;
};

QList<UsersModel> usersModelFromJson(const std::string &text);

} // namespace orvek
