/*
 * Chooses the words shown for the form's inputs, groups and choices. Labels and descriptions share
 * one table from input id to translation key, while choices are looked up by their value, except
 * countries, which go through the country picker's naming. Whatever the tables don't know keeps
 * the text passed in.
 */
#include "einvoicing/screens/zatca_integration/models/csr_shown_texts.h"

#include "core/translations/app_translations.h"
#include "store/country_picker/country_picker_helper.h"

#include <QHash>

namespace orvek::zatca {

namespace {

// The tables hold translation keys and not texts, so the translation is looked up at each call.
QString csrTextByKey(const QHash<QString, QString> &keys, const QString &name, const QString &given)
{
    const auto key = keys.constFind(name);
    return key == keys.cend() ? given : trKey(*key);
}

// An input's label key; its description, where it has one, is the same key with "_hint".
const QHash<QString, QString> &csrLabelKeys()
{
    // Built once, on the first call, and kept until the program ends, which is why a reference to
    // it can be returned. An entry added here also needs a "_hint" text, since the description
    // lookup derives that key.
    static const QHash<QString, QString> keys = {
        {QStringLiteral("csr"), QStringLiteral("csr_certificate_details")},
        {QStringLiteral("csr.commonName"), QStringLiteral("csr_common_name")},
        {QStringLiteral("csr.serialNumber"), QStringLiteral("csr_serial_number")},
        {QStringLiteral("csr.organizationIdentification"), QStringLiteral("csr_vat_number")},
        {QStringLiteral("csr.organizationUnitName"), QStringLiteral("csr_branch_name")},
        {QStringLiteral("csr.organizationName"), QStringLiteral("csr_organization_name")},
        {QStringLiteral("csr.countryName"), QStringLiteral("csr_country")},
        {QStringLiteral("csr.functionalityMap"), QStringLiteral("csr_invoice_types")},
        {QStringLiteral("csr.locationAddress"), QStringLiteral("csr_branch_address")},
        {QStringLiteral("csr.industryBusinessCategory"), QStringLiteral("csr_industry")},
        {QStringLiteral("csr.template"), QStringLiteral("csr_environment")},
        {QStringLiteral("otp"), QStringLiteral("csr_otp")},
    };
    return keys;
}

} // namespace

QString csrShownLabel(const QString &id, const QString &given)
{
    return csrTextByKey(csrLabelKeys(), id, given);
}

QString csrShownDescription(const QString &id, const QString &given)
{
    // The section heading ("csr") has no description of its own.
    const auto key = csrLabelKeys().constFind(id);
    if (id == u"csr" || key == csrLabelKeys().cend())
        return given;
    // For "csr.commonName" the table gives "csr_common_name", so the text of
    // "csr_common_name_hint" is shown.
    return trKey(*key + QStringLiteral("_hint"));
}

QString csrShownOptionLabel(const QString &id, const QString &value, const QString &given)
{
    // The country is chosen by its ISO code, and named as the country picker names it.
    if (id == u"csr.countryName")
        return shownCountryName(CountyModel{.name = given, .isoCode = value});
    static const QHash<QString, QString> keys = {
        {QStringLiteral("ZATCA-Code-Signing"), QStringLiteral("csr_environment_production")},
        {QStringLiteral("PREZATCA-Code-Signing"), QStringLiteral("csr_environment_simulation")},
        {QStringLiteral("TSTZATCA-Code-Signing"), QStringLiteral("csr_environment_sandbox")},
    };
    // These values are matched whatever input they belong to; only the country is told apart by
    // its id.
    return csrTextByKey(keys, value, given);
}

} // namespace orvek::zatca
