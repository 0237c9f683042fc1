/*
 * Converts the onboarding answer between JSON and nested records: ZatcaOnboardModel holds a
 * ZatcaResponse, which holds a Payload, which holds a CsrJson. Reading descends through
 * jsonfield::record at each level, and writing climbs back through jsonfield::value, so each key
 * name appears once in a fromJson and once in the matching toJson, and the two must stay the same.
 * The members are optional, which keeps partial answers representable. Two of the levels also
 * offer a second output that drops the key material, for event rows and logs.
 */
#include "einvoicing/screens/zatca_integration/models/zatca_onboard_model.h"

namespace orvek::zatca {

CsrJson CsrJson::fromJson(const Json &json)
{
    CsrJson csr;
    csr.templateName = jsonfield::text(json, "template");
    csr.commonName = jsonfield::text(json, "commonName");
    csr.countryName = jsonfield::text(json, "countryName");
    csr.serialNumber = jsonfield::text(json, "serialNumber");
    csr.locationAddress = jsonfield::text(json, "locationAddress");
    csr.functionalityMap = jsonfield::text(json, "functionalityMap");
    csr.organizationName = jsonfield::text(json, "organizationName");
    csr.organizationUnitName = jsonfield::text(json, "organizationUnitName");
    csr.industryBusinessCategory = jsonfield::text(json, "industryBusinessCategory");
    csr.organizationIdentification = jsonfield::text(json, "organizationIdentification");
    return csr;
}

Json CsrJson::toJson() const
{
    using jsonfield::value;
    return Json{{"template", value(templateName)},
                {"commonName", value(commonName)},
                {"countryName", value(countryName)},
                {"serialNumber", value(serialNumber)},
                {"locationAddress", value(locationAddress)},
                {"functionalityMap", value(functionalityMap)},
                {"organizationName", value(organizationName)},
                {"organizationUnitName", value(organizationUnitName)},
                {"industryBusinessCategory", value(industryBusinessCategory)},
                {"organizationIdentification", value(organizationIdentification)}};
}

Payload Payload::fromJson(const Json &json)
{
    Payload payload;
    payload.csr = jsonfield::text(json, "csr");
    // The two csid numbers and httpStatus are read as integers, so text such as "200" under one of
    // these keys makes the whole read fail instead of being converted.
    payload.csid = jsonfield::integer(json, "csid");
    payload.secret = jsonfield::text(json, "secret");
    payload.csrJson = jsonfield::record<CsrJson>(json, "csrJson");
    payload.publicKey = jsonfield::text(json, "publicKey");
    payload.vatNumber = jsonfield::text(json, "vatNumber");
    payload.httpStatus = jsonfield::integer(json, "httpStatus");
    payload.merchantId = jsonfield::text(json, "merchantId");
    payload.privateKey = jsonfield::text(json, "privateKey");
    payload.certValidTo = jsonfield::dateTime(json, "certValidTo");
    // Kept as raw JSON because the error may have any shape, for example a plain text or an
    // object; no type is enforced here.
    payload.errorMessage = jsonfield::any(json, "errorMessage");
    payload.onboardingId = jsonfield::text(json, "onboardingId");
    payload.certValidFrom = jsonfield::dateTime(json, "certValidFrom");
    payload.complianceCsid = jsonfield::integer(json, "complianceCsid");
    payload.registrationStatus = jsonfield::boolean(json, "registrationStatus");
    payload.binarySecurityToken = jsonfield::text(json, "binarySecurityToken");
    return payload;
}

Json Payload::toJson() const
{
    using jsonfield::value;
    return Json{{"csr", value(csr)},
                {"csid", value(csid)},
                {"secret", value(secret)},
                {"csrJson", value(csrJson)},
                {"publicKey", value(publicKey)},
                {"vatNumber", value(vatNumber)},
                {"httpStatus", value(httpStatus)},
                {"merchantId", value(merchantId)},
                {"privateKey", value(privateKey)},
                {"certValidTo", value(certValidTo)},
                {"errorMessage", value(errorMessage)},
                {"onboardingId", value(onboardingId)},
                {"certValidFrom", value(certValidFrom)},
                {"complianceCsid", value(complianceCsid)},
                {"registrationStatus", value(registrationStatus)},
                {"binarySecurityToken", value(binarySecurityToken)}};
}

// Builds the full object first and then removes three keys. A member added to toJson therefore
// shows up here as well unless its key joins the list.
Json Payload::toJsonWithoutSecrets() const
{
    Json json = toJson();
    // The names must match the keys in toJson exactly, since erasing a key that does not exist
    // does nothing and raises no error.
    for (const char *secret : {"privateKey", "secret", "binarySecurityToken"})
        json.erase(secret);
    return json;
}

ZatcaResponse ZatcaResponse::fromJson(const Json &json)
{
    // The values are matched to members by position, so this order must follow the declaration
    // order in the struct: payload, then success.
    return {jsonfield::record<Payload>(json, "payload"), jsonfield::boolean(json, "success")};
}

Json ZatcaResponse::toJson() const
{
    return Json{{"payload", jsonfield::value(payload)}, {"success", jsonfield::value(success)}};
}

// Both keys are written even without a payload, for example {"payload": null, "success": false}.
// The reduction itself is left to Payload, so the list of removed keys exists in one place.
Json ZatcaResponse::toJsonWithoutSecrets() const
{
    return Json{{"payload", payload ? payload->toJsonWithoutSecrets() : Json(nullptr)},
                {"success", jsonfield::value(success)}};
}

ZatcaOnboardModel ZatcaOnboardModel::fromJson(const Json &json)
{
    ZatcaOnboardModel model;
    model.message = jsonfield::text(json, "message");
    model.success = jsonfield::boolean(json, "success");
    // The outer level uses keys with underscores, while the levels inside "zatca_response" use
    // camel case. Copying a key style from one level to the other would make the field read as
    // missing.
    model.zatcaStatus = jsonfield::integer(json, "zatca_status");
    model.zatcaResponse = jsonfield::record<ZatcaResponse>(json, "zatca_response");
    return model;
}

Json ZatcaOnboardModel::toJson() const
{
    using jsonfield::value;
    return Json{{"message", value(message)},
                {"success", value(success)},
                {"zatca_status", value(zatcaStatus)},
                {"zatca_response", value(zatcaResponse)}};
}

// Parsing and the object check come before the field reads, so valid JSON of another kind, such as
// [1, 2], is turned down here under the name "onboarding answer".
ZatcaOnboardModel zatcaOnboardModelFromJson(const QString &text)
{
    const Json document = jsonfield::parseDocument(text.toStdString());
    return ZatcaOnboardModel::fromJson(jsonfield::requireObject(document, "onboarding answer"));
}

} // namespace orvek::zatca
