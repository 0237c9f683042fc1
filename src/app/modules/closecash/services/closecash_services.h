#pragma once

#include "modules/closecash/models/latest_open_sheet_model.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace orvek {

class BackendClient;

// The backend's cash sequences. Holds nothing but the client.
class ClosecashServices
{
public:
    explicit ClosecashServices(BackendClient &client) : client_(client) {}

    // The summary of the given sequence, or of the latest open one when none is
    // given; none on failure.
    QCoro::Task<std::optional<LatestOpenSheetModel>> rpcLatestOpenSheet(std::optional<QString> sequenceId = std::nullopt);

private:
    BackendClient &client_;
};

} // namespace orvek
