#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

namespace cashsequence {

// A sequence's metadata: its shift and supervisor.
struct Metadata
{
    std::optional<QString> shift;
    std::optional<QString> supervisor;

    static Metadata fromJson(const Json &json);
    Json toJson() const;
};

} // namespace cashsequence

// One row of "cash_sequences". The client drives nothing but "id",
// "sequence_no" and "opened_at"; the rest is read and kept.
struct CashSequenceModel
{
    std::optional<QString> id;
    std::optional<QString> storeId;
    std::optional<QString> drawerId;
    std::optional<qint64> sequenceNo;
    std::optional<QString> openedBy;
    std::optional<QDateTime> openedAt;
    std::optional<QString> openingTerminal;
    std::optional<Money> startAmountCash;
    std::optional<QString> closedBy;
    std::optional<QDateTime> closedAt;
    std::optional<QString> closingTerminal;
    std::optional<bool> isBlindClose;
    std::optional<Money> expectedCash;
    std::optional<Money> expectedCard;
    std::optional<Money> expectedOther;
    std::optional<Money> declaredCash;
    std::optional<Money> declaredCard;
    std::optional<Money> declaredOther;
    std::optional<Money> overShort;
    std::optional<QString> notes;
    std::optional<QDateTime> startRangeFrom;
    std::optional<QDateTime> endRangeTo;
    std::optional<cashsequence::Metadata> metadata;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> lastOrder;
    std::optional<qint64> orderNo;

    static CashSequenceModel fromJson(const Json &json);
    Json toJson() const;
};

// A JSON text holding a list of sequence objects, in its order.
QList<CashSequenceModel> cashSequenceModelFromJson(const std::string &text);

} // namespace orvek
