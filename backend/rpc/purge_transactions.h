#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::rpc {

// "rpc_purge_transactions": deletes, in one transaction, the caller's store's
// bills with their lines, payments and stored request answers, chosen by when
// they were made:
//  - p_keep_months N (1 to 120): before the start of the store's today minus N months;
//  - p_to only: before it; p_from only: from it on; both: [from, to) (from < to);
//  - neither: all.
// Dates are ISO 8601; one without a zone is the store's wall clock. The bills of
// the open cash sequence stay (its expected cash rests on them) and are counted
// as "kept_open_sequence". With p_dry_run true nothing is deleted, only counted.
// Answers the counts with the bounds the bills were chosen by ("from", "to": the
// instants as stored, null for no bound; "to" is the cut-off of p_keep_months);
// a purge that deleted nothing answers null, a dry run answers in any case. A bad
// request is 400 and deletes nothing.
CallResult purgeTransactions(CallContext &context);

} // namespace orvek::backend::rpc
