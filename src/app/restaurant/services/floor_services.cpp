/*
 * Turns floor models into rows of the floors table and back, leaving the requests to the shared
 * read, write and delete helpers. Creating and updating meet in writeFloor, which builds the row,
 * picks insert or update and converts an exception into a reported failure with an empty answer.
 * The store id comes from the session at the time of the call, not from the model passed in.
 */
#include "restaurant/services/floor_services.h"

#include "core/exceptions/service_failure.h"
#include "restaurant/services/restaurant_row_write.h"
#include "restaurant/services/restaurant_rows_read.h"
#include "core/image/picture_address.h"
#include "core/image/picture_upload.h"
#include "core/session/session.h"
#include "core/token/auth_retry.h"
#include "platform/backend_client/backend_client.h"

namespace orvek {

namespace {

const QString restaurantFloorsTable = QStringLiteral("restaurant_floors");

} // namespace

FloorServices::FloorServices(BackendClient &client) : client_(&client) {}

QCoro::Task<std::optional<QList<FloorsModel>>> FloorServices::getFloors() const
{
    auto read = readRestaurantRows<FloorsModel>(*client_, QStringLiteral("getFloors"), restaurantFloorsTable,
                                                QStringLiteral("created_at"), std::nullopt);
    co_return co_await read;
}

QCoro::Task<std::optional<bool>> FloorServices::createFloor(FloorsModel floor) const
{
    auto write = writeFloor(QStringLiteral("createFloor"), std::move(floor), true);
    co_return co_await write;
}

QCoro::Task<std::optional<bool>> FloorServices::updateFloor(FloorsModel floor) const
{
    if (!floor.id)
        co_return std::nullopt;
    auto write = writeFloor(QStringLiteral("updateFloor"), std::move(floor), false);
    co_return co_await write;
}

// The answer is true or nothing, never false, so callers test whether there is a value. The row
// carries the name, picture address and active flag together, so an update must be given a floor
// with all of them filled in, not just the changed one.
QCoro::Task<std::optional<bool>> FloorServices::writeFloor(QString operation, FloorsModel floor, bool creating) const
{
    using jsonfield::value;
    try {
        const std::optional<QString> storeId = sessionStoreId(*client_);
        Json row = Json::object();
        if (!creating)
            row["id"] = value(floor.id);
        row["store_id"] = value(storeId);
        row["name"] = value(floor.name);
        row["plan_image_url"] = value(floor.planImageUrl);
        row["is_active"] = value(floor.isActive);
        // This optional alone decides the kind of write: empty inserts a row, a value updates the
        // row of that id. A new floor also sends no id column, which leaves the id to the backend.
        const std::optional<QString> updatedId = creating ? std::nullopt : std::optional<QString>(floor.idText());
        auto run = writeRestaurantRow(*client_, operation, restaurantFloorsTable, row, updatedId);
        co_await run;
        co_return true;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

// A missing id is handled in the helper, which then answers without sending a request.
QCoro::Task<RestaurantDeleteOutcome> FloorServices::deleteFloor(std::optional<QString> id) const
{
    auto run = deleteRestaurantRow(*client_, QStringLiteral("deleteFloor"), restaurantFloorsTable, std::move(id));
    co_return co_await run;
}

QCoro::Task<std::optional<QString>> FloorServices::uploadFloorImage(QString floorId, QString filePath) const
{
    // The floor id is passed as it came, even when empty; the upload helper builds the stored name
    // from it.
    auto upload = uploadPicture(*client_, {.operation = QStringLiteral("uploadFloorImage"),
                                           .bucket = QString::fromLatin1(kStorePictures),
                                           .owner = floorId,
                                           .filePath = filePath});
    co_return co_await upload;
}

} // namespace orvek
