#pragma once

#include "core/utils/json_fields.h"

#include <QDateTime>
#include <QString>
#include <optional>

// The answer of "zatca_onboard". toJson writes every key in table order, nulls
// included; a key present with another JSON type makes the read fail
// (ModelFormatError).
namespace orvek::zatca {

// The fields of the certificate signing request, all text.
struct CsrJson
{
    std::optional<QString> templateName; // "template"
    std::optional<QString> commonName;
    std::optional<QString> countryName;
    std::optional<QString> serialNumber;
    std::optional<QString> locationAddress;
    std::optional<QString> functionalityMap;
    std::optional<QString> organizationName;
    std::optional<QString> organizationUnitName;
    std::optional<QString> industryBusinessCategory;
    std::optional<QString> organizationIdentification;

    static CsrJson fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const CsrJson &) const = default;
};

struct Payload
{
    std::optional<QString> csr;
    std::optional<qint64> csid;
    std::optional<QString> secret;
    std::optional<CsrJson> csrJson;
    std::optional<QString> publicKey;
    std::optional<QString> vatNumber;
    std::optional<qint64> httpStatus;
    std::optional<QString> merchantId;
    std::optional<QString> privateKey;
    std::optional<QDateTime> certValidTo;
    std::optional<Json> errorMessage;
    std::optional<QString> onboardingId;
    std::optional<QDateTime> certValidFrom;
    std::optional<qint64> complianceCsid;
    std::optional<bool> registrationStatus;
    std::optional<QString> binarySecurityToken;

    static Payload fromJson(const Json &json);
    Json toJson() const;
    // The same without "privateKey", "secret" and "binarySecurityToken": what
    // may go into an event row or a log.
    Json toJsonWithoutSecrets() const;
    bool operator==(const Payload &) const = default;
};

struct ZatcaResponse
{
    std::optional<Payload> payload;
    std::optional<bool> success;

    static ZatcaResponse fromJson(const Json &json);
    Json toJson() const;
    Json toJsonWithoutSecrets() const;
    bool operator==(const ZatcaResponse &) const = default;
};

struct ZatcaOnboardModel
{
    std::optional<QString> message;
    std::optional<bool> success;
    std::optional<qint64> zatcaStatus;
    std::optional<ZatcaResponse> zatcaResponse;

    static ZatcaOnboardModel fromJson(const Json &json);
    Json toJson() const;
    bool operator==(const ZatcaOnboardModel &) const = default;
};

// The onboarding answer as the configuration row stores it.
using Meta = ZatcaOnboardModel;

// Decodes JSON text, which must be an object.
ZatcaOnboardModel zatcaOnboardModelFromJson(const QString &text);

} // namespace orvek::zatca
