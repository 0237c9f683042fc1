/*
 * Reads the backend's base address from the SUPABASE_URL setting on each call.
 */
#include "flavors/flavors.h"

#include "core/utils/env_config.h"

namespace orvek {

QString F::baseEndpoint()
{
    return EnvConfig::value(QStringLiteral("SUPABASE_URL"));
}

} // namespace orvek
