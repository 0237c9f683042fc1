#include "helpers/services/list_read.h"

// lcServices is defined with the service failure helpers.

namespace orvek {

void logServiceFailure(const QString &operation, const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const PostgrestException *>(&error))
        qCWarning(lcServices).noquote() << operation + " Error: " + refusal->message();
    else
        qCWarning(lcServices).noquote() << operation + " Exception: " + errorText(error);
}

} // namespace orvek
