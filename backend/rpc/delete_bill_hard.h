#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_delete_bill_hard" {"p_bill_id", "p_force"}: removes one of the caller's
// bills with its lines, payments and stored request answers, in the request's
// transaction. Refuses, deleting nothing: a bill not in the caller's store (404
// "bill_not_found"), a bill of a closed cash sequence (409
// "sequence_closed_delete_denied"), a sale that live refunds still point at
// (409 "bill_has_refunds"). "p_force" is accepted for the clients that send it
// and overrides none of these. Answers {"ok": true, "bill_id"}.
CallResult deleteBillHard(CallContext &ctx);

} // namespace orvek::backend::rpc
