#include "backend/rpc/registry.h"

#include "backend/rpc/api_get_print_payload.h"
#include "backend/rpc/cash_sequence_summary.h"
#include "backend/rpc/loyalty_calc_points.h"
#include "backend/rpc/store_payment_methods.h"
#include "backend/members/member_calls.h"

namespace orvek::backend::rpc {

CallResult nextDocNumber(CallContext &ctx);

// Each procedure lives in its own file and is listed here with who may call it, e.g.
//   registry.add("next_order_number", nextOrderNumber, rights::members());
void registerProcedures(Registry &registry)
{
    registry.add("rpc_cash_sequence_summary", cashSequenceSummary, rights::members(rights::code("cash.close.perform")));
    registry.add("api_get_print_payload", apiGetPrintPayload,
                 rights::members().withVariant("guest_bill", rights::code("pos.guest_bill")));
    registry.add("rpc_next_doc_number", nextDocNumber, rights::members());
    registry.add("get_store_sale_payment_methods", storeSalePaymentMethods, rights::members());
    registry.add("get_store_refund_payment_methods", storeRefundPaymentMethods, rights::members());
    registry.add("fn_loyalty_calc_points", loyaltyCalcPoints, rights::members());
    registry.add("create_store_member", members::createStoreMember, rights::members(rights::code("users.create")));
}

} // namespace orvek::backend::rpc
