/*
 * Holds one loyalty membership as read from JSON, with each member optional, and offers QML the
 * code and the balance as plain values.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QObject>

namespace orvek {

// A customer's loyalty membership ("loyalty_memberships").
struct LoyaltyMembershipsModel
{
    Q_GADGET
    Q_PROPERTY(QString memberCode READ memberCodeText)
    Q_PROPERTY(qint64 pointsBalance READ pointsBalanceValue)
public:
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> customerId;
    std::optional<QString> memberCode;
    std::optional<QString> status;
    // Unset means the balance was not sent, which is not the same as a balance of 0.
    std::optional<qint64> pointsBalance;
    std::optional<qint64> lifetimePoints;
    std::optional<QDateTime> joinedAt;
    std::optional<QDateTime> lastActivityAt;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    QString memberCodeText() const { return memberCode.value_or(QString()); }
    // Unset and 0 look alike here; read pointsBalance itself where the difference matters.
    qint64 pointsBalanceValue() const { return pointsBalance.value_or(0); }

    static LoyaltyMembershipsModel fromJson(const Json &json);
    Json toJson() const;
};

QList<LoyaltyMembershipsModel> loyaltyMembershipsModelFromJson(const std::string &text);

} // namespace orvek
