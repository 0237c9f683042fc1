#pragma once

// What the order benchmarks share: a controller with no speaker and the two
// tax rates of their catalogues ("t5" and "t12").
#include "sales/screens/billing/controllers/billing_controller.h"

namespace orvek::bench {

class SilentPlayer : public SoundPlayer
{
public:
    void play(const QString &) override { emit finished(); }
    void stop() override {}
};

inline std::unique_ptr<BillingController> makeTaxedController()
{
    BillingController::Options options;
    options.player = std::make_unique<SilentPlayer>();
    auto controller = std::make_unique<BillingController>(std::move(options));
    TaxsettingsModel t5, t12;
    t5.id = QStringLiteral("t5");
    t5.rate = 5;
    t12.id = QStringLiteral("t12");
    t12.rate = 12;
    controller->catalogue()->applyTaxes(QList<TaxsettingsModel>{t5, t12});
    return controller;
}

} // namespace orvek::bench
