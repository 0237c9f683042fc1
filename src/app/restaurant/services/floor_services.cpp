#include "restaurant/services/floor_services.h"

#include "core/exceptions/service_failure.h"
#include "restaurant/services/restaurant_rows_read.h"
#include "core/services/store_asset_upload.h"
#include "core/session/session.h"
#include "platform/backend_client/backend_client.h"

#include <QUuid>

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
        QueryBuilder query = client_->from(restaurantFloorsTable);
        if (creating)
            query.insert(row);
        else
            query.update(row).eq(QStringLiteral("id"), floor.idText());
        auto run = query.execute();
        co_await run;
        co_return true;
    } catch (const std::exception &error) {
        reportServiceFailure(operation, error);
    }
    co_return std::nullopt;
}

QCoro::Task<RestaurantDeleteOutcome> FloorServices::deleteFloor(std::optional<QString> id) const
{
    RestaurantDeleteOutcome outcome;
    if (!id)
        co_return outcome;
    try {
        QueryBuilder query = client_->from(restaurantFloorsTable);
        query.delete_().eq(QStringLiteral("id"), *id);
        auto run = query.execute();
        co_await run;
        outcome.deleted = true;
    } catch (const std::exception &error) {
        reportServiceFailure(QStringLiteral("deleteFloor"), error);
        outcome.refusal = restaurantDeleteRefusal(error);
    }
    co_return outcome;
}

QCoro::Task<std::optional<QString>> FloorServices::uploadFloorImage(QString floorId, QString filePath) const
{
    const QString owner = floorId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : floorId;
    auto upload = uploadStoreAsset(*client_, filePath, [owner](const QString &storeId, const QString &fileName) {
        return storeId + '/' + owner + '-' + storeAssetFileName(fileName);
    }, QStringLiteral("uploadFloorImage"));
    co_return co_await upload;
}

} // namespace orvek
