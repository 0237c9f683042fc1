#pragma once

#include "restaurant/models/floors_model.h"
#include "restaurant/services/restaurant_delete.h"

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
    // Not deleted without an id. A floor that still has tables is refused, and
    // the outcome says so.
    QCoro::Task<RestaurantDeleteOutcome> deleteFloor(std::optional<QString> id) const;
    // Puts the picture into "store-assets" under "<store>/<floorId>-<file name>"
    // and answers its public address. A floor not saved yet (no id) takes a fresh
    // UUID in its place, so two new floors' pictures of one file name stay apart;
    // the file name keeps only letters, digits, ".", "-" and "_".
    QCoro::Task<std::optional<QString>> uploadFloorImage(QString floorId, QString filePath) const;

private:
    QCoro::Task<std::optional<bool>> writeFloor(QString operation, FloorsModel floor, bool creating) const;

    BackendClient *client_;
};

} // namespace orvek
