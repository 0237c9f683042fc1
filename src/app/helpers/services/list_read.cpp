#include "helpers/services/list_read.h"

Q_LOGGING_CATEGORY(lcServices, "orvek.services")

namespace orvek {

void logServiceFailure(const QString &operation, const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const PostgrestException *>(&error))
        qCWarning(lcServices).noquote() << operation + " Error: " + refusal->message();
    else
        qCWarning(lcServices).noquote() << operation + " Exception: " + errorText(error);
}

} // namespace orvek
