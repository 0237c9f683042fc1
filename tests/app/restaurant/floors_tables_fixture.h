#pragma once

#include "restaurant_fixture.h"

#include "restaurant/controllers/restaurant_screen.h"
#include "support/signin_seed.h"

namespace orvek::test {

// The floors and tables screens over a real backend, as the store's owner with
// one floor ("Ground"); the routes they would open and close are recorded, not
// shown, and an opened route answers `routeAnswer`.
class FloorsTablesFixture : public RestaurantFixture
{
protected:
    void SetUp() override
    {
        RestaurantFixture::SetUp();
        store = std::make_unique<RestaurantDataController>(*client);
        granted = {"restaurant.floor.create", "restaurant.floor.edit", "restaurant.floor.delete",
                   "restaurant.table.create", "restaurant.table.edit", "restaurant.table.delete"};
    }

    RestaurantScreenOptions screenOptions(QVariant arguments = {})
    {
        RestaurantScreenOptions options;
        options.client = client;
        options.store = store.get();
        options.allows = [this](const QString &code) { return granted.contains(code); };
        options.routeArguments = [arguments] { return arguments; };
        options.openRoute = [this](QString path, QVariant args) -> QCoro::Task<QVariant> {
            opened.append({path, args});
            QVariant answer = routeAnswer;
            co_return answer;
        };
        options.closeRoute = [this](QVariant result) { closedWith.append(result); };
        return options;
    }

    // A table placed on the plan; a coordinate of nullptr is left empty.
    std::string seedPlaced(const std::string &code, const std::string &floor, const Json &x, const Json &y,
                           int seats = 2, const std::string &status = "free")
    {
        return backend
            .sql("INSERT INTO restaurant_tables (id, store_id, floor_id, code, label, seat_count, status, x, y) "
                 "VALUES (lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), ?, ?, ?, ?, "
                 "?, ?, ?, ?) RETURNING id",
                 {member.storeId, floor, code, code, seats, status, x, y})
            .front()["id"]
            .get<std::string>();
    }

    Json tableColumns(const std::string &id)
    {
        const auto rows = backend.sql("SELECT label, code, seat_count, floor_id, x, y FROM restaurant_tables WHERE id = ?",
                                      {id});
        return rows.empty() ? Json() : rows.front();
    }

    // From here on the client speaks as a new member whose role grants exactly these.
    void actAsMemberGranted(const std::vector<std::string> &codes)
    {
        const std::string role = makeRole(backend, member.storeId, codes);
        actAs(backend.addMember(member, role));
    }

    QVariant routeAnswer;
};

} // namespace orvek::test
