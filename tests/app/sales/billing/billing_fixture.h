#pragma once

#include "core/messenger.h"
#include "sales/screens/billing/controllers/billing_controller.h"
#include "support/secure_store_fixture.h"

#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace orvek::test {

// A speaker that is not there: it records what it was asked to play and ends or
// fails a sound when the test says so.
class ScriptedSoundPlayer : public SoundPlayer
{
public:
    void play(const QString &assetPath) override { played.append(assetPath); }
    void stop() override { ++stops; }
    void end() { emit finished(); }
    void fail() { emit failed(QStringLiteral("no audio device")); }
    QStringList played;
    int stops = 0;
};

inline ProductModel product(const char *json)
{
    return ProductModel::fromJson(Json::parse(json));
}

inline TaxsettingsModel tax(const char *id, std::optional<double> rate)
{
    TaxsettingsModel t;
    t.id = QString::fromLatin1(id);
    t.rate = rate;
    return t;
}

inline WeightReading reading(double kg, bool stable, const char *unit = "kg", const char *raw = "")
{
    return WeightReading{kg, stable, QString::fromLatin1(raw), QDateTime::currentDateTime(), QString::fromLatin1(unit)};
}

// The controller reads the secure store (the store's details, the switches, the
// signed-in user) as soon as it starts: each test gets a store of its own, never
// the machine's, which every other test process would share.
class BillingFixture : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        Messenger::instance().clearHistory();
        Messenger::instance().setSheetAnswerer({});
        auto speaker = std::make_unique<ScriptedSoundPlayer>();
        sound = speaker.get();
        BillingController::Options options;
        options.allows = [this](const QString &code) { return allowed(code); };
        options.player = std::move(speaker);
        options.weight = &scale;
        options.clock = [this] { return now; };
        options.reads = reads();
        billing = std::make_unique<BillingController>(std::move(options));
    }

    void TearDown() override
    {
        billing.reset();
        SecureStoreFixture::TearDown();
    }

    // Reads the test gives the controller; none by default.
    virtual CatalogueReads reads() { return {}; }

    void run(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }
    void addByCode(const QString &code) { run(billing->entry()->addProductByCodeDirect(code)); }
    QStringList toasts() const { return Messenger::instance().history(); }

    QDateTime now = QDateTime::fromString(QStringLiteral("2026-01-01T10:00:00Z"), Qt::ISODate);
    // The rights of the member at the counter: by default the owner's, every one.
    std::function<bool(const QString &)> allowed = [](const QString &) { return true; };
    LiveWeightSource scale;
    ScriptedSoundPlayer *sound = nullptr;
    std::unique_ptr<BillingController> billing;
};

} // namespace orvek::test
