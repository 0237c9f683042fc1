#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace orvek {

namespace opensheet {

// A count and an amount: the shape of every entry of a summary's totals.
struct Discounts
{
    std::optional<qint64> count;
    std::optional<Money> amount;

    static Discounts fromJson(const Json &json);
    Json toJson() const;
};

struct Totals
{
    std::optional<Discounts> net;
    std::optional<Discounts> sales;
    std::optional<Discounts> taxes;
    std::optional<Discounts> refunds;
    std::optional<Discounts> discounts;

    static Totals fromJson(const Json &json);
    Json toJson() const;
};

// One payment method's line of a summary.
struct ByMethod
{
    std::optional<QString> code;
    std::optional<QString> method;
    std::optional<QString> status;
    Json declared; // held as received
    std::optional<Money> expected;
    std::optional<QString> methodId;
    std::optional<Money> difference;
    std::optional<qint64> salesCount;
    std::optional<Money> salesAmount;
    std::optional<QString> tenderGroup;
    std::optional<bool> allowDeclare;

    static ByMethod fromJson(const Json &json);
    Json toJson() const;
};

} // namespace opensheet

// The summary of one cash sequence ("rpc_cash_sequence_summary").
struct LatestOpenSheetModel
{
    std::optional<opensheet::Totals> totals;
    QList<opensheet::ByMethod> byMethod;
    std::optional<QDateTime> closedAt;
    std::optional<QDateTime> openedAt;
    std::optional<QString> openedBy;
    std::optional<QString> drawerName;
    std::optional<QString> sequenceId;
    std::optional<qint64> sequenceNo;
    Json openingTerminal; // held as received

    static LatestOpenSheetModel fromJson(const Json &json);
    Json toJson() const;
};

// A JSON text that holds one summary object.
LatestOpenSheetModel latestOpenSheetModelFromJson(const QString &text);

} // namespace orvek
