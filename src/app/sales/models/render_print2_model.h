/*
 * Maps the backend's JSON answer to typed fields and back, one fromJson/toJson pair for each
 * nesting level. The outer struct holds Result and Printer, and Result holds Totals.
 */
#pragma once

#include "core/utils/json_fields.h"

#include <QStringList>

namespace orvek {

// The answer of "create_bill_and_render": the stored bill and its receipt.
struct RenderPrint2Model
{
    struct Totals
    {
        // Each total is optional, so an amount that was not given stays distinct from a zero one.
        std::optional<Money> paid;
        std::optional<Money> subtotal;
        std::optional<Money> taxTotal;
        std::optional<Money> grandTotal;
        std::optional<Money> discountTotal;

        static Totals fromJson(const Json &json);
        Json toJson() const;
    };

    struct Result
    {
        std::optional<QString> mode;
        std::optional<Totals> totals;
        std::optional<QString> billId;
        std::optional<QString> drawerId;
        std::optional<QString> sequenceId;
        std::optional<qint64> sequenceNo;
        std::optional<qint64> invoiceNoSeq;
        std::optional<QString> invoiceNumber;

        static Result fromJson(const Json &json);
        Json toJson() const;
    };

    struct Printer
    {
        std::optional<QString> kind;
        std::optional<qint64> version;

        static Printer fromJson(const Json &json);
        Json toJson() const;
    };

    std::optional<bool> ok;
    std::optional<Result> result;
    // A plain list, unlike its neighbours: it can be empty but cannot record that the field was
    // absent.
    QStringList printMode;
    std::optional<QString> printEscposB64;
    std::optional<QString> preview;
    std::optional<Printer> printer;

    static RenderPrint2Model fromJson(const Json &json);
    Json toJson() const;
};

// Takes the raw answer text, whereas the fromJson methods take JSON that is already parsed.
RenderPrint2Model renderPrint2ModelFromJson(const std::string &text);

} // namespace orvek
