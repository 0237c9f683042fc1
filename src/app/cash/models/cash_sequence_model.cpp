/*
 * Converts cash sequence rows between JSON and CashSequenceModel, with the shift and supervisor as
 * a nested record. A list's text goes through parseModelList to the row type, and toJson writes
 * back the same keys that fromJson reads. The fields are optional and are copied one by one, with
 * no check of one against another, such as a closing time against an opening time.
 */
#include "cash/models/cash_sequence_model.h"

namespace orvek {

using namespace jsonfield;

namespace cashsequence {

Metadata Metadata::fromJson(const Json &json)
{
    const Json &object = requireObject(json, "metadata");
    // Filled by position, so the order has to stay that of the struct: shift, then supervisor.
    // Both are optional texts, and a swap would compile.
    return Metadata{text(object, "shift"), text(object, "supervisor")};
}

Json Metadata::toJson() const
{
    // Each inner pair starts with a text, which makes the JSON library build an object from the
    // list and not an array of arrays.
    return Json{{"shift", value(shift)}, {"supervisor", value(supervisor)}};
}

} // namespace cashsequence

CashSequenceModel CashSequenceModel::fromJson(const Json &json)
{
    const Json &o = requireObject(json, "cash sequence");
    CashSequenceModel m;
    m.id = text(o, "id");
    m.storeId = text(o, "store_id");
    m.drawerId = text(o, "drawer_id");
    m.sequenceNo = integer(o, "sequence_no");
    m.openedBy = text(o, "opened_by");
    m.openedAt = dateTime(o, "opened_at");
    m.openingTerminal = text(o, "opening_terminal");
    // The sequence's amounts are read with strictMoney, unlike those of the sheet summary and the
    // X report, which use money.
    m.startAmountCash = strictMoney(o, "start_amount_cash");
    m.closedBy = text(o, "closed_by");
    m.closedAt = dateTime(o, "closed_at");
    m.closingTerminal = text(o, "closing_terminal");
    m.isBlindClose = boolean(o, "is_blind_close");
    m.expectedCash = strictMoney(o, "expected_cash");
    m.expectedCard = strictMoney(o, "expected_card");
    m.expectedOther = strictMoney(o, "expected_other");
    m.declaredCash = strictMoney(o, "declared_cash");
    m.declaredCard = strictMoney(o, "declared_card");
    m.declaredOther = strictMoney(o, "declared_other");
    m.overShort = strictMoney(o, "over_short");
    m.notes = text(o, "notes");
    m.startRangeFrom = dateTime(o, "start_range_from");
    m.endRangeTo = dateTime(o, "end_range_to");
    // Metadata that is present becomes a record even if it names neither shift nor supervisor;
    // otherwise the field stays unset and is written as null.
    if (const auto metadata = any(o, "metadata"))
        m.metadata = cashsequence::Metadata::fromJson(*metadata);
    m.createdAt = dateTime(o, "created_at");
    m.updatedAt = dateTime(o, "updated_at");
    m.lastOrder = integer(o, "last_order");
    m.orderNo = integer(o, "order_no");
    return m;
}

Json CashSequenceModel::toJson() const
{
    // The keys are spelled out here and again in fromJson, so a new or renamed field has to be
    // changed in both to survive a round trip.
    return Json{{"id", value(id)},
                {"store_id", value(storeId)},
                {"drawer_id", value(drawerId)},
                {"sequence_no", value(sequenceNo)},
                {"opened_by", value(openedBy)},
                {"opened_at", value(openedAt)},
                {"opening_terminal", value(openingTerminal)},
                {"start_amount_cash", value(startAmountCash)},
                {"closed_by", value(closedBy)},
                {"closed_at", value(closedAt)},
                {"closing_terminal", value(closingTerminal)},
                {"is_blind_close", value(isBlindClose)},
                {"expected_cash", value(expectedCash)},
                {"expected_card", value(expectedCard)},
                {"expected_other", value(expectedOther)},
                {"declared_cash", value(declaredCash)},
                {"declared_card", value(declaredCard)},
                {"declared_other", value(declaredOther)},
                {"over_short", value(overShort)},
                {"notes", value(notes)},
                {"start_range_from", value(startRangeFrom)},
                {"end_range_to", value(endRangeTo)},
                {"metadata", metadata ? metadata->toJson() : Json()},
                {"created_at", value(createdAt)},
                {"updated_at", value(updatedAt)},
                {"last_order", value(lastOrder)},
                {"order_no", value(orderNo)}};
}

QList<CashSequenceModel> cashSequenceModelFromJson(const std::string &text)
{
    // No sorting is done here; ClosecashController puts the latest sequence first after it has
    // fetched the list.
    return parseModelList<CashSequenceModel>(text);
}

} // namespace orvek
