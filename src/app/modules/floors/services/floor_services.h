#pragma once

#include "modules/floors/models/floors_model.h"

#include <QCoroTask>
#include <optional>

namespace orvek {

class BackendClient;

// Reads and writes of "restaurant_floors" and the upload of a floor's plan
// picture. Holds nothing but the client; nothing raises: failures are logged,
// reported and answered with nothing. The canvas size is never sent.
class FloorServices
{
public:
    explicit FloorServices(BackendClient &client);

    // The store's floors, oldest first.
    QCoro::Task<std::optional<QList<FloorsModel>>> getFloors() const;
    QCoro::Task<std::optional<bool>> createFloor(FloorsModel floor) const;
    // Nothing without an id.
    QCoro::Task<std::optional<bool>> updateFloor(FloorsModel floor) const;
    // Nothing without an id. A floor that still has tables is refused.
    QCoro::Task<std::optional<bool>> deleteFloor(std::optional<QString> id) const;
    // Puts the picture into "store-assets" under "<store>/<floorId>-<file name>"
    // and answers its public address.
    QCoro::Task<std::optional<QString>> uploadFloorImage(QString floorId, QString filePath) const;

private:
    QCoro::Task<std::optional<bool>> writeFloor(QString operation, FloorsModel floor, bool creating) const;

    BackendClient *client_;
};

} // namespace orvek
