/*
 * Registers a store's e-invoicing unit with the authority and hands out the form for it.
 * zatcaOnboard first refuses what it can without the network, then makes a key and a CSR and
 * returns a deferred result while the request is under way. An Attempt carries the key and the
 * store across that gap. When the reply comes, authorityAnswered maps it to an error, or matches
 * the certificate to the key, stores the sealed credentials and only then reports success, with a
 * record that leaves the secrets out.
 */
#include "backend/einvoicing/zatca_functions.h"

#include "backend/db/database.h"
#include "backend/einvoicing/authority_address.h"
#include "backend/einvoicing/credential_seal.h"
#include "backend/einvoicing/csr_form.h"
#include "backend/einvoicing/egs_csr.h"
#include "backend/outbound/https_client.h"
#include "backend/schema/value_codec.h"
#include "json/ordered_json.h"

#include <QUuid>

#include <memory>

namespace orvek::backend::einvoicing {

using Json = nlohmann::ordered_json;

namespace zatca_functions_detail {

// The CSR's fields in the order of the onboarding record's "csrJson".
constexpr const char *kCsrJsonKeys[] = {"template", "commonName", "countryName", "serialNumber", "locationAddress",
                                        "functionalityMap", "organizationName", "organizationUnitName",
                                        "industryBusinessCategory", "organizationIdentification"};

// `field` names the refused input; when it is empty the key is left out of the body altogether.
rpc::CallResult onboardFailed(int status, const char *error, const QString &message, const QString &field = {})
{
    Json body = {{"success", false}, {"error", error}, {"message", message.toStdString()}};
    if (!field.isEmpty())
        body["field"] = field.toStdString();
    return rpc::CallResult::with(status, body);
}

// Holds what is needed after zatcaOnboard has returned and the reply arrives. The callbacks share
// it, and the key is freed with the last of them. `db` is borrowed, so the database must outlast
// the request. `key` must stay the one that signed csrPem, since the issued certificate is
// compared with it.
struct Attempt
{
    std::string storeId;
    QString dataDir;
    db::Database *db = nullptr;
    Json csrJson;
    Pkey key;
    QByteArray csrPem;
};

// Expects values that passed checkCsrValues: an absent one becomes empty text here, without an
// error.
CsrSubject subjectOf(const Json &values)
{
    const auto at = [&](const char *name) { return valueAt(values, QStringLiteral("csr.") + QLatin1String(name)); };
    CsrSubject subject;
    subject.commonName = at("commonName");
    subject.organizationUnitName = at("organizationUnitName");
    subject.organizationName = at("organizationName");
    subject.countryName = at("countryName");
    subject.serialNumber = at("serialNumber");
    subject.organizationIdentification = at("organizationIdentification");
    subject.functionalityMap = at("functionalityMap");
    subject.locationAddress = at("locationAddress");
    subject.industryBusinessCategory = at("industryBusinessCategory");
    subject.templateName = at("template");
    return subject;
}

// Sets every key, even for empty text, so onboardingRecord can index the const object directly.
// ordered_json keeps the order of insertion, where the default json type would sort the keys.
Json csrJsonOf(const Json &values)
{
    Json csrJson = Json::object();
    for (const char *key : kCsrJsonKeys)
        csrJson[key] = valueAt(values, QStringLiteral("csr.") + QLatin1String(key)).toStdString();
    return csrJson;
}

// Parses without exceptions: a body that is not JSON, such as an HTML error page, becomes null,
// and the later is_object checks handle that.
Json answerJson(const QByteArray &body)
{
    Json answer = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    return answer.is_discarded() ? Json() : answer;
}

// What the authority says when it refuses: its message, or its first error's.
QString authorityMessage(const Json &answer, int status)
{
    const auto textAt = [](const Json &object, const char *key) {
        const auto it = object.find(key);
        return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    // {"errors": [{"message": "Invalid OTP"}]} has no message of its own and gives "Invalid OTP";
    // a null answer with status 401 gives the general sentence with 401 in it.
    QString message;
    if (answer.is_object()) {
        message = textAt(answer, "message");
        const Json errors = answer.value("errors", Json());
        if (message.isEmpty() && errors.is_array() && !errors.empty() && errors[0].is_object())
            message = textAt(errors[0], "message");
        if (message.isEmpty())
            message = textAt(answer, "dispositionMessage");
    }
    if (message.trimmed().isEmpty())
        return QStringLiteral("The e-invoicing service refused the registration (status %1)").arg(status);
    return message.trimmed().left(300);
}

// Takes a number, or digits in a text: "1234567890123" becomes the number 1234567890123. Other
// text, or a number past 64 bits in a text, gives null. `answer` must be an object, as value()
// throws on anything else; both callers run after a certificate was found in it.
Json requestIdOf(const Json &answer)
{
    const Json id = answer.value("requestID", Json());
    if (id.is_number_integer())
        return id;
    if (id.is_string()) {
        bool ok = false;
        const qlonglong number = QString::fromStdString(id.get<std::string>()).toLongLong(&ok);
        if (ok)
            return number;
    }
    return nullptr;
}

// Qt writes a UTC time with a closing Z, such as 2025-01-31T09:05:00Z, and the schema codec turns
// that text into its storage form.
std::string storedTimestamp(const QDateTime &when)
{
    return schema::toStorage(schema::timestamp("at"), when.toString(Qt::ISODate).toStdString()).get<std::string>();
}

void keepCredentials(const Attempt &attempt, const IssuedCertificate &certificate, const Json &answer,
                     const std::string &onboardingId)
{
    const CredentialSeal seal(attempt.dataDir);
    // A missing or non-text member is stored as null, not as a sealed empty text, so its absence
    // stays visible in the row.
    const auto sealedText = [&](const char *key) -> Json {
        const Json value = answer.value(key, Json());
        if (!value.is_string())
            return nullptr;
        return seal.seal(QByteArray::fromStdString(value.get<std::string>())).toStdString();
    };
    const Json requestId = requestIdOf(answer);
    const std::string now = schema::nowTimestamp();
    db::Transaction tx(*attempt.db);
    // Keeps one row per store. Registering again replaces the key, secrets and certificate in one
    // statement, so they stay a matching set, while created_at keeps its first value because the
    // update leaves it out. The values are positional, eleven in the order of the columns.
    attempt.db->query(
        "INSERT INTO zatca_egs_credentials (store_id, private_key_sealed, secret_sealed, binary_security_token_sealed, "
        "certificate, compliance_request_id, onboarding_id, certificate_valid_from, certificate_valid_to, created_at, "
        "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (store_id) DO UPDATE SET "
        "private_key_sealed = excluded.private_key_sealed, secret_sealed = excluded.secret_sealed, "
        "binary_security_token_sealed = excluded.binary_security_token_sealed, certificate = excluded.certificate, "
        "compliance_request_id = excluded.compliance_request_id, onboarding_id = excluded.onboarding_id, "
        "certificate_valid_from = excluded.certificate_valid_from, "
        "certificate_valid_to = excluded.certificate_valid_to, updated_at = excluded.updated_at",
        {attempt.storeId, seal.seal(privateKeyPem(attempt.key.get())).toStdString(), sealedText("secret"),
         sealedText("binarySecurityToken"), certificate.pem.toStdString(),
         requestId.is_null() ? Json() : Json(requestId.dump()), onboardingId, storedTimestamp(certificate.validFrom),
         storedTimestamp(certificate.validTo), now, now});
    tx.commit();
}

// The private key, secret and token are null here although keepCredentials stored them sealed,
// because this record goes back to the client.
Json onboardingRecord(const Attempt &attempt, const IssuedCertificate &certificate, const Json &answer, int status,
                      const std::string &onboardingId)
{
    const Json payload = {{"csr", attempt.csrPem.toStdString()},
                          {"csid", nullptr}, // the production CSID needs compliance invoices first
                          {"secret", nullptr},
                          {"csrJson", attempt.csrJson},
                          {"publicKey", publicKeyPem(attempt.key.get()).toStdString()},
                          {"vatNumber", attempt.csrJson["organizationIdentification"]},
                          {"httpStatus", status},
                          {"merchantId", attempt.storeId},
                          {"privateKey", nullptr},
                          {"certValidTo", certificate.validTo.toString(Qt::ISODate).toStdString()},
                          {"errorMessage", nullptr},
                          {"onboardingId", onboardingId},
                          {"certValidFrom", certificate.validFrom.toString(Qt::ISODate).toStdString()},
                          {"complianceCsid", requestIdOf(answer)},
                          {"registrationStatus", true},
                          {"binarySecurityToken", nullptr}};
    return Json{{"message", "Onboarding completed"},
                {"success", true},
                {"zatca_status", status},
                {"zatca_response", {{"payload", payload}, {"success", true}}}};
}

// The order of the tests matters: without an answer there is no status to judge, a 5xx is the
// authority's own failure and becomes 502, and any other status outside 200 to 299 is a refusal,
// passed on as 400 with its message. A 302 therefore counts as refused.
rpc::CallResult authorityAnswered(const Attempt &attempt, const outbound::Reply &reply)
{
    using Outcome = outbound::Reply::Outcome;
    if (reply.outcome == Outcome::TimedOut)
        return onboardFailed(504, "authority_timeout", "The e-invoicing service did not answer in time");
    if (reply.outcome == Outcome::NotAllowed)
        return onboardFailed(502, "authority_not_allowed", "The e-invoicing service's address must use https");
    if (!reply.answered())
        return onboardFailed(502, "authority_unreachable", "The e-invoicing service could not be reached");
    const Json answer = answerJson(reply.body);
    if (reply.status >= 500)
        return onboardFailed(502, "authority_failed",
                             QStringLiteral("The e-invoicing service failed (status %1)").arg(reply.status));
    if (reply.status < 200 || reply.status >= 300)
        return onboardFailed(400, "authority_refused", authorityMessage(answer, reply.status));

    // Even with status 200 the body may be null or an array, on which value() would throw.
    const Json token = answer.is_object() ? answer.value("binarySecurityToken", Json()) : Json();
    const std::optional<IssuedCertificate> certificate =
        token.is_string() ? certificateForKey(QByteArray::fromStdString(token.get<std::string>()), attempt.key.get())
                          : std::nullopt;
    // Also reached when the certificate is for another key; storing it would pair it with a
    // private key that does not belong to it.
    if (!certificate)
        return onboardFailed(502, "authority_certificate",
                             "The e-invoicing service issued no certificate for this unit's key");
    // Made once for both the row and the record, so the two can be matched later.
    const std::string onboardingId = schema::newUuid();
    try {
        keepCredentials(attempt, *certificate, answer, onboardingId);
    } catch (const std::exception &error) {
        // The cause goes to the log only; the client gets a fixed sentence.
        qWarning("zatca_onboard: the credentials could not be kept: %s", error.what());
        return onboardFailed(500, "credentials_unsaved", "The e-invoicing credentials could not be saved");
    }
    return rpc::CallResult::ok(onboardingRecord(attempt, *certificate, answer, reply.status, onboardingId));
}

} // namespace zatca_functions_detail

// Gives out the same schema zatcaOnboard checks against, so the form and the check cannot drift
// apart.
rpc::CallResult zatcaGetCsrFields(rpc::CallContext &)
{
    return rpc::CallResult::ok({{"csr_fields", csrFormSchema()}});
}

rpc::CallResult zatcaOnboard(rpc::CallContext &context)
{
    using namespace zatca_functions_detail;
    if (!context.caller.hasStore())
        return onboardFailed(403, "no_store", "Sign in to a store to register it for e-invoicing");
    // Comes before the key and the network, so a mistyped value costs neither.
    if (const auto refused = checkCsrValues(csrFormSchema(), context.body))
        return onboardFailed(400, "invalid_value", refused->message, refused->field);
    const AuthorityAddress address = AuthorityAddress::load(context.config.dataDir);
    const QUrl &authority = address.url;
    if (authority.isEmpty() || !authority.isValid() || !context.outbound)
        return onboardFailed(503, "not_configured", "E-invoicing service is not configured");
    if (!outbound::HttpsClient::allows(authority))
        return onboardFailed(502, "authority_not_allowed", "The e-invoicing service's address must use https");

    auto attempt = std::make_shared<Attempt>();
    attempt->storeId = context.ownStore();
    attempt->dataDir = context.config.dataDir;
    attempt->db = &context.db;
    attempt->csrJson = csrJsonOf(context.body);
    try {
        // A key file that cannot be made fails here, before the authority is asked.
        const CredentialSeal keyCheck(attempt->dataDir);
        Q_UNUSED(keyCheck);
        // Each attempt has a new key, which reaches the database only after a matching certificate
        // arrives; a refused attempt leaves the stored credentials as they were.
        attempt->key = generateEgsKey();
        attempt->csrPem = buildCsrPem(attempt->key.get(), subjectOf(context.body));
    } catch (const std::exception &error) {
        qWarning("zatca_onboard: %s", error.what());
        return onboardFailed(500, "csr_failed", "The certificate request could not be made");
    }

    outbound::Request request;
    request.method = "POST";
    request.url = QUrl(authority.toString() + QStringLiteral("/compliance"));
    // The password travels in a header, not in the body. checkCsrValues has held it to six digits,
    // so no line break can get into the header.
    request.headers = {{"Accept", "application/json"},
                       {"Accept-Version", "V2"},
                       {"Accept-Language", "en"},
                       {"OTP", valueAt(context.body, QStringLiteral("otp")).toUtf8()},
                       {"Content-Type", "application/json"}};
    // The whole PEM, header lines included, is encoded in base64 once more, which also leaves no
    // line breaks to escape in the JSON.
    request.body = QByteArray::fromStdString(Json{{"csr", attempt->csrPem.toBase64().toStdString()}}.dump());
    request.timeout = address.timeout;
    // The callbacks capture copies and not `context`, a reference that may be gone when they run.
    // The client itself is only borrowed and must still exist when the send starts.
    outbound::HttpsClient *client = context.outbound;
    return rpc::CallResult::deferred([client, request, attempt](std::function<void(rpc::CallResult)> answer) {
        client->send(request, [attempt, answer](const outbound::Reply &reply) {
            answer(authorityAnswered(*attempt, reply));
        });
    });
}

} // namespace orvek::backend::einvoicing
