/*
 * Builds backend addresses by appending fixed paths to one base address, and reads the other links
 * and the API key from EnvConfig by name. Nothing is stored here, so each call composes its text
 * again.
 */
#include "core/utils/api_list.h"

#include "flavors/flavors.h"
#include "core/utils/env_config.h"

namespace orvek {

namespace {

QString env(const char *key)
{
    return EnvConfig::value(QString::fromLatin1(key));
}

} // namespace

QString ApiList::baseSupabaseUrl()
{
    // A trailing slash in the configuration must not double the separator.
    QString base = F::baseEndpoint();
    // Loops because several slashes may end the value: "base//" becomes "base", and
    // serverAuthUrl() then gives "base/auth/v1". An empty base stays empty and leaves only the
    // path.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString ApiList::serverAuthUrl() { return baseSupabaseUrl() + QStringLiteral("/auth/v1"); }
QString ApiList::refreshToken() { return serverAuthUrl() + QStringLiteral("/token"); }
QString ApiList::serverStorageUrl() { return baseSupabaseUrl() + QStringLiteral("/storage/v1/object"); }
QString ApiList::supabaseApiKey() { return env("SUPABASE_API_KEY"); }

QString Links::privacyPolicy() { return env("PRIVACY_POLICY_URL"); }
QString Links::termsOfService() { return env("TERMS_OF_SERVICE_URL"); }
QString Links::docs() { return env("DOCS_URL"); }
QString Links::support() { return env("SUPPORT_URL"); }

QString OrvekInvoice::orvekInvoiceUrl() { return env("ORVEK_INVOICE_URL"); }
QString OrvekInvoice::orvekInvoiceLogoUrl() { return env("ORVEK_INVOICE_LOGO_URL"); }
QString Tamzi::website() { return env("TAMZI_WEBSITE_URL"); }
QString Tamzi::logoUrl() { return env("TAMZI_LOGO_URL"); }

} // namespace orvek
