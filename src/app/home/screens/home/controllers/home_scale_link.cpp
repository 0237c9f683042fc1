/*
 * Gives the home page a scale link on a repository and controller of its own. The repository's
 * signals are passed straight on as the link's signals, while connecting and disconnecting go
 * through the controller.
 */
#include "home/screens/home/controllers/home_scale_link.h"

#include "devices/scale/data/repositories/scale_repository_impl.h"
#include "devices/scale/presentation/controllers/scale_controller.h"

namespace orvek {

namespace homescale {

class RepositoryScaleLink final : public HomeScaleLink
{
public:
    RepositoryScaleLink() : controller_(repository_)
    {
        connect(&repository_, &ScaleRepository::reading, this, &HomeScaleLink::reading);
        connect(&repository_, &ScaleRepository::readingError, this, &HomeScaleLink::readingError);
        connect(&repository_, &ScaleRepository::linkLost, this, &HomeScaleLink::linkLost);
    }

    QCoro::Task<bool> connectToDevice(
        QString id, DeviceType type, std::optional<nlohmann::ordered_json> params) override
    {
        auto connecting = controller_.connectToDevice(id, type, params);
        const bool connected = co_await connecting;
        co_return connected;
    }

    QCoro::Task<> disconnect() override
    {
        auto closing = controller_.disconnect();
        co_await closing;
    }

    void stop() override
    {
        // Signals are cut first, so nothing emitted during the abort reaches the home page.
        repository_.disconnect(this);
        repository_.abort();
    }

private:
    // Declared before the controller because that one is built from it; members are destroyed in
    // reverse, so the repository also outlives the controller.
    ScaleRepositoryImpl repository_;
    ScaleController controller_;
};

} // namespace homescale

std::unique_ptr<HomeScaleLink> makeHomeScaleLink()
{
    return std::make_unique<homescale::RepositoryScaleLink>();
}

} // namespace orvek
