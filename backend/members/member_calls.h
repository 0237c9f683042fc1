#pragma once

#include "backend/rpc/registry.h"

// The calls that make store members and change their details and PINs. Members
// are never written over REST but for removal: these check the role's store,
// hash the PIN and keep PINs apart under the sign-in phone.
namespace orvek::backend::members {

// Procedure "create_store_member": {"p_display_name", "p_store_role_id" (a role's
// id or code), "p_pin"} → the new member's id. The member signs in with the
// owner's phone and this PIN.
rpc::CallResult createStoreMember(rpc::CallContext &context);
// Server function "update_member_info": {"member_id", "display_name",
// "store_role_id", "code", "is_active"}; an empty "code" keeps the stored one.
rpc::CallResult updateMemberInfo(rpc::CallContext &context);
// Server function "update_member_pin": {"member_id", "pin"}; ends the member's sessions.
rpc::CallResult updateMemberPin(rpc::CallContext &context);
// Server function "sign_out_member": {"member_id"}; ends the member's sessions
// and the device tokens of every terminal the member signed in on, which count
// as strangers' from then on. Held to the same ranks as a PIN change.
rpc::CallResult signOutMember(rpc::CallContext &context);

} // namespace orvek::backend::members
