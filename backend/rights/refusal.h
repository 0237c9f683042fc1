#pragma once

#include "backend/http/api_error.h"
#include "backend/rights/rule.h"

#include <string>

namespace orvek::backend::rights {

// The answer to a member who may not do something: 403, code "42501", and a
// message naming what is missing. It never mentions "401" or "unauthorized"
// (nor any id, whose hex digits might), since the client takes those for an
// expired session and would renew the token instead of showing the message.
ApiError refusal(const Rule &rule, const std::string &action);
// A refusal with its own reason ("nobody may deactivate the store's owner").
ApiError refusal(const std::string &reason);

} // namespace orvek::backend::rights
