#pragma once

#include "json/ordered_json.h"

#include <QByteArray>

#include <chrono>

namespace orvek::backend::auth {

// HS256 JSON web tokens.
QByteArray signJwt(const nlohmann::ordered_json &claims, const QByteArray &secret);

enum class JwtStatus { Valid, Expired, Malformed, BadSignature };

struct JwtResult
{
    JwtStatus status = JwtStatus::Malformed;
    nlohmann::ordered_json claims;
};

// Checks the signature (constant time) and "exp" against now.
JwtResult verifyJwt(const QByteArray &token, const QByteArray &secret);

} // namespace orvek::backend::auth
