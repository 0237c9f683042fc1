#include "backend/functions/signin_functions.h"
#include "backend/functions/signup_functions.h"
#include "backend/rpc/registry.h"

#include "backend/functions/bulk_product_import.h"
#include "backend/functions/create_bill_and_render.h"
#include "backend/functions/kot_and_render.h"
#include "backend/functions/label_and_render.h"
#include "backend/functions/render_print_v2.h"
#include "backend/functions/render_bill_by_id.h"
#include "backend/einvoicing/zatca_functions.h"
#include "backend/feedback/submit_feedback.h"
#include "backend/members/member_calls.h"

namespace orvek::backend::functions {

// Each server function lives in its own file and is listed here with who may call it.
void registerFunctions(rpc::Registry &registry)
{
    // What each kind of bill needs: functions/bill_rights.h.
    registry.add("create_bill_and_render", createBillAndRender,
                 rights::members()
                     .withVariant("sale", rights::code("pos.sale"))
                     .withVariant("final_bill", rights::code("pos.final_bill"))
                     .withVariant("discount", rights::code("pos.discount.apply"))
                     .withVariant("customer", rights::code("pos.customer.attach"))
                     .withVariant("edit", rights::code("pos.invoice.edit"))
                     .withVariant("refund", rights::code("pos.refund_invoice")));
    registry.add("render_print_v2", renderPrintV2,
                 rights::members()
                     .withVariant("guest_bill", rights::code("pos.guest_bill"))
                     .withVariant("xreport", rights::anyOf({"cash.close.perform", "cash.close.print_report"}))
                     .withVariant("zreport", rights::anyOf({"cash.close.perform", "cash.close.print_report"})));
    // Every member reads the stored bills; the receipt shows nothing more than they do.
    registry.add("render_bill_by_id", renderBillById, rights::members());
    registry.add("kot_and_render", kotAndRender, rights::members(rights::code("pos.kot")));
    registry.addSignIn("login_with_pin", loginWithPin);
    registry.add("send_otp", sendOtp, rights::anyone());
    registry.add("get_store", getStore, rights::members());
    registry.add("send_signup_otp", sendSignupOtp, rights::anyone());
    registry.add("verify_otp", verifySignupOtp, rights::anyone());
    // The session of a proven phone; the handler checks it is the phone it onboards.
    registry.add("onboard_new_store", onboardNewStore, rights::anySession());
    registry.add("send_reset_otp", sendResetOtp, rights::anyone());
    registry.add("verify_reset_otp", verifyResetOtp, rights::anyone());
    // The session of a just-verified reset code; the handler checks the grant.
    registry.add("resetPin", resetPin, rights::anySession());
    // A member's session needs the right; a phone-proven session deletes only what that phone owns.
    registry.add("delete_account", deleteAccount, rights::anySession(rights::code("store.account.delete")));
    registry.add("update_member_info", members::updateMemberInfo, rights::members(rights::code("users.edit")));
    registry.add("update_member_pin", members::updateMemberPin, rights::members(rights::code("users.edit")));
    registry.add("sign_out_member", members::signOutMember, rights::members(rights::code("users.edit")));
    // Every member may send feedback; the tracker's credentials never leave the backend.
    registry.add("submit_feedback", feedback::submitFeedback, rights::members());
    // Reads a product every member reads; printing it changes nothing.
    registry.add("label_and_render", labelAndRender, rights::members());
    registry.add("bulk-product-import", bulkProductImport, rights::members(rights::code("catalog.product.bulk_import")));
    // The form is read by whoever may see the registration; registering needs the right to configure it.
    registry.add("zatca_get_csr_fields", einvoicing::zatcaGetCsrFields,
                 rights::members(rights::anyOf({"integration.zatca.view", "integration.zatca.configure"})));
    registry.add("zatca_onboard", einvoicing::zatcaOnboard, rights::members(rights::code("integration.zatca.configure")));
}

} // namespace orvek::backend::functions
