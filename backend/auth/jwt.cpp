/*
 * Makes and checks signed tokens of the form header.payload.signature, each part base64url text.
 * Both directions use sign, an HMAC-SHA-256 over the first two encoded parts, so they agree only
 * when given the same secret. verifyJwt checks form, algorithm, signature and expiry in that
 * order.
 */
#include "backend/auth/jwt.h"
#include "printing/json_limits.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <sodium.h>

namespace orvek::backend::auth {

using json = nlohmann::ordered_json;

namespace {
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray sign(const QByteArray &input, const QByteArray &secret)
{
    return QMessageAuthenticationCode::hash(input, secret, QCryptographicHash::Sha256);
}
} // namespace

// Claims are signed as given. The caller must include a numeric "exp", or verifyJwt will report
// the token as Malformed.
QByteArray signJwt(const json &claims, const QByteArray &secret)
{
    const json header = {{"alg", "HS256"}, {"typ", "JWT"}};
    const QByteArray input = QByteArray::fromStdString(header.dump()).toBase64(kBase64Url) + "."
                             + QByteArray::fromStdString(claims.dump()).toBase64(kBase64Url);
    return input + "." + sign(input, secret).toBase64(kBase64Url);
}

JwtResult verifyJwt(const QByteArray &token, const QByteArray &secret)
{
    // The status starts as Malformed, so the early returns below need not set it.
    JwtResult result;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return result;
    const auto decode = [](const QByteArray &part, QByteArray &out) {
        auto r = QByteArray::fromBase64Encoding(part, QByteArray::Base64UrlEncoding);
        out = r.decoded;
        return r.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    };
    QByteArray headerText, payloadText, signature;
    if (!decode(parts[0], headerText) || !decode(parts[1], payloadText) || !decode(parts[2], signature))
        return result;
    json header, claims;
    // This runs before the signature check, so the text can be anything a client sends. Nesting
    // past the limit ends as Malformed here.
    try {
        header = json_limits::parse(std::string_view(headerText.constData(), size_t(headerText.size())));
        claims = json_limits::parse(std::string_view(payloadText.constData(), size_t(payloadText.size())));
    } catch (const json_limits::TooDeep &) {
        return result;
    }
    if (!header.is_object() || !claims.is_object() || header.value("alg", "") != "HS256")
        return result;
    // The parts are signed as received, not re-encoded, so key order and spacing in the JSON don't
    // matter.
    const QByteArray expected = sign(parts[0] + "." + parts[1], secret);
    // sodium_memcmp reads the same number of bytes from both buffers, so the sizes must be
    // compared first.
    if (signature.size() != expected.size()
        || sodium_memcmp(signature.constData(), expected.constData(), size_t(expected.size())) != 0) {
        result.status = JwtStatus::BadSignature;
        return result;
    }
    if (!claims.contains("exp") || !claims["exp"].is_number())
        return result;
    // Claims are handed out only once the signature matches; an Expired result carries them too.
    result.claims = claims;
    const auto now = QDateTime::currentSecsSinceEpoch();
    // There is no leeway: with exp 1000 the token is valid at 999 and expired at 1000.
    result.status = claims["exp"].get<double>() <= double(now) ? JwtStatus::Expired : JwtStatus::Valid;
    return result;
}

} // namespace orvek::backend::auth
