#pragma once

#include "backend/auth/caller.h"
#include "backend/backend_config.h"
#include "backend/http/http_types.h"

namespace orvek::backend::auth {

// Reads "Authorization: Bearer <token>" (and "apikey"). The anon key, or no
// token where anonymous access is allowed, gives an anonymous caller; a valid
// access token gives its member. Throws ApiError 401 for an expired token
// ("JWT expired"), a forged or malformed one, or a request with no key at all
// when `requireKey` is set.
Caller authenticate(const HttpRequest &request, const BackendConfig &config, bool requireKey);

} // namespace orvek::backend::auth
