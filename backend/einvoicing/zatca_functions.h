#pragma once

#include "backend/rpc/registry.h"

namespace orvek::backend::einvoicing {

// Server function "zatca_get_csr_fields" (GET): {"csr_fields": the form the
// store fills to register its e-invoicing unit (csr_form.h)}.
rpc::CallResult zatcaGetCsrFields(rpc::CallContext &context);

// Server function "zatca_onboard" (POST; the body is read as JSON whatever its
// Content-Type): the values of that form, {"csr": {...}, "otp": "123456"}.
// Checks them (400 naming the first refused input), makes the unit's EC key
// (secp256k1) and its CSR, and asks the authority at the configured address
// (authority_address.h) for a compliance CSID, the OTP in a header, after the
// request's transaction and within 20 s. On a certificate for this key it keeps
// the credentials, sealed, in "zatca_egs_credentials" (replacing the store's
// earlier ones) and answers the onboarding record: "message", "success",
// "zatca_status" (the authority's status) and "zatca_response" {"payload",
// "success"}; the payload's "privateKey", "secret" and "binarySecurityToken"
// are null: the credentials never leave the backend.
// Failures store nothing: 503 not configured, 400 the authority's refusal
// with its message (never 401: the client would renew its session and send
// the OTP again), 502 unreachable or a 5xx or an unusable certificate, 504 no
// answer in time. Failure bodies: {"success": false, "error", "message"[, "field"]}.
rpc::CallResult zatcaOnboard(rpc::CallContext &context);

} // namespace orvek::backend::einvoicing
