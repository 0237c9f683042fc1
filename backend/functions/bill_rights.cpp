#include "backend/functions/bill_rights.h"

#include "json/json_read.h"

#include <algorithm>

namespace orvek::backend::functions {

namespace bill_rights_detail {

double headerAmount(const Json &header, const char *key)
{
    const auto it = header.find(key);
    return it != header.end() && it->is_number() ? it->get<double>() : 0.0;
}

// The discount the request gives: the bill's own or its lines'.
double discountOf(const BillRequest &request)
{
    double lines = 0;
    for (const BillItem &item : request.items)
        lines += std::max(0.0, item.discount);
    return std::max({headerAmount(request.bill, "bill_discount"), headerAmount(request.bill, "total_discount"), lines});
}

bool namesTable(const BillRequest &request)
{
    return std::any_of(request.items.begin(), request.items.end(), [](const BillItem &item) {
        const auto table = item.metadata.is_object() ? item.metadata.find("table_name") : item.metadata.end();
        return item.metadata.is_object() && table != item.metadata.end() && table->is_string()
               && !table->get<std::string>().empty() && table->get<std::string>() != "-";
    });
}

} // namespace bill_rights_detail

void requireBillRights(rpc::CallContext &context, const BillRequest &request)
{
    using namespace bill_rights_detail;
    const std::string customer = jsonString(request.bill, "customer_id");
    switch (request.action) {
    case BillAction::Refund:
        context.requireVariant("refund");
        return;
    case BillAction::Create:
        context.requireVariant("sale");
        if (namesTable(request))
            context.requireVariant("final_bill");
        if (discountOf(request) > 0.005)
            context.requireVariant("discount");
        if (!customer.empty())
            context.requireVariant("customer");
        return;
    case BillAction::Update:
        context.requireVariant("edit");
        break;
    }
    const auto stored = context.db.query("SELECT total_discount, bill_discount, customer_id FROM bills "
                                         "WHERE id = ? AND store_id = ?",
                                         {request.existingBillId, context.caller.storeId});
    if (stored.empty())
        return; // the writer answers "bill_not_found"
    const double storedDiscount =
        std::max(headerAmount(stored.front(), "total_discount"), headerAmount(stored.front(), "bill_discount"));
    if (discountOf(request) > storedDiscount + 0.005)
        context.requireVariant("discount");
    if (!customer.empty() && customer != jsonString(stored.front(), "customer_id"))
        context.requireVariant("customer");
}

} // namespace orvek::backend::functions
