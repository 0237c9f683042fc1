#pragma once

#include "ui/home/home_backend_fixture.h"

#include "core/utils/themes/theme.h"

#include <QDir>
#include <QQuickWindow>
#include <string>
#include <vector>

namespace orvek::test {

// The shell over a real backend with the shop's three floors, for the restaurant screens.
class RestaurantViewFixture : public HomeBackendFixture
{
protected:
    // "Ground", "Terrace" and "Garden", made a day apart so that they list in that order;
    // answers their ids in that order.
    std::vector<std::string> seedThreeFloors()
    {
        std::vector<std::string> ids;
        int day = 0;
        for (const char *name : {"Ground", "Terrace", "Garden"}) {
            ids.push_back(backend
                              ->sql("INSERT INTO restaurant_floors (id, store_id, name, created_at) VALUES "
                                    "(lower(hex(randomblob(4))) || '-0000-4000-8000-' || lower(hex(randomblob(6))), "
                                    "?, ?, ?) RETURNING id",
                                    {shop.storeId, name, "2024-01-0" + std::to_string(++day) + "T00:00:00.000+00:00"})
                              .front()["id"]
                              .get<std::string>());
        }
        return ids;
    }

    // With ORVEK_SCREENSHOT_DIR set, keeps the window there as "<name>-<light|dark>.png".
    void snap(const QString &name)
    {
        const QString folder = qEnvironmentVariable("ORVEK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        settle();
        const QString theme = AppTheme::instance().dark() ? QStringLiteral("dark") : QStringLiteral("light");
        window()->grabWindow().save(QDir(folder).filePath(name + u'-' + theme + QStringLiteral(".png")));
    }
};

} // namespace orvek::test
