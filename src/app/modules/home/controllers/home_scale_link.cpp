/*
 * Supplies a scale link that answers each connect with false and does nothing on disconnect or
 * stop; the factory hands its ownership to the caller.
 */
#include "modules/home/controllers/home_scale_link.h"

namespace orvek {

namespace {

class UnavailableScaleLink final : public HomeScaleLink
{
public:
    QCoro::Task<bool> connectToDevice(QString, QString, QVariantMap) override { co_return false; }
    QCoro::Task<> disconnect() override { co_return; }
    void stop() override {}
};

} // namespace

std::unique_ptr<HomeScaleLink> makeHomeScaleLink()
{
    return std::make_unique<UnavailableScaleLink>();
}

} // namespace orvek
