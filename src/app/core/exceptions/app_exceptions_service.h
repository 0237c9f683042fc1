#pragma once

#include "json/ordered_json_fwd.h"

#include <QCoroTask>
#include <functional>

namespace orvek {

// Completes error records with the store and the application version and delivers
// them. Without a collector the completed record goes to the log ("orvek.exceptions")
// and is dropped.
class AppExceptionsService
{
public:
    using Collector = std::function<QCoro::Task<>(nlohmann::ordered_json record)>;

    // Starts the delivery and returns at once; its failures stay here.
    static void logException(nlohmann::ordered_json record);
    static QCoro::Task<> _logExceptionInternal(nlohmann::ordered_json record);

    // Where completed records go; an empty collector restores the log.
    static void setCollector(Collector collector);

    // The version text of error records: version, "+", build number.
    static QString appVersion();
};

} // namespace orvek
