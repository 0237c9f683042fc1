#pragma once

#include "devices/scale/data/repositories/scale_repository_impl.h"
#include "devices/scale/data/scale_hardware.h"
#include "core/storages/secure_storage.h"
#include "platform/bluetooth/classic_serial_link.h"
#include "support/await_task.h"
#include "support/scripted_le_client.h"
#include "support/secure_store_fixture.h"
#include "support/tcp_scale_simulator.h"
#include "support/wait_until.h"

#include <QStringList>

namespace orvek::test {

using namespace std::chrono_literals;

// What a repository published, in order.
struct ReadingLog
{
    // The lambdas capture this, so context is given as the receiver: its destruction with the log
    // ends the connections, and a repository that lives longer cannot call into a dead log.
    explicit ReadingLog(ScaleRepository &repository)
    {
        QObject::connect(&repository, &ScaleRepository::reading, &context,
            [this](const WeightReading &reading) { readings.append(reading); });
        QObject::connect(&repository, &ScaleRepository::readingError, &context,
            [this](const QString &error) { errors.append(error); });
        QObject::connect(&repository, &ScaleRepository::linkLost, &context, [this] { ++linksLost; });
    }

    QStringList raws() const
    {
        QStringList out;
        for (const auto &r : readings)
            out << r.raw;
        return out;
    }

    QObject context;
    QList<WeightReading> readings;
    QStringList errors;
    int linksLost = 0;
};

// The scale link over stand-ins where no hardware is: a scripted Bluetooth LE
// client, the serial-port link (for a pseudo-terminal) as the classic link, a
// secure store of its own and short time-outs.
class ScaleFixture : public SecureStoreFixture
{
protected:
    void SetUp() override
    {
        SecureStoreFixture::SetUp();
        auto client = std::make_unique<ScriptedLeClient>();
        // The pointer is kept before the hardware takes ownership, so le is valid only until the
        // client is replaced or reset.
        le = client.get();
        auto &hardware = ScaleHardware::instance();
        hardware.setLeClient(std::move(client));
        hardware.setClassicLink(platform::createSerialPortLink());
        hardware.setTimeouts({300ms, 300ms, 300ms, 2000ms});
    }

    void TearDown() override
    {
        ScaleHardware::instance().reset();
        SecureStoreFixture::TearDown();
    }

    static ScaleConnectionParams tcpParams(const TcpScaleSimulator &scale)
    {
        return ScaleConnectionParams{{"host", scale.host().toStdString()}, {"port", scale.port()}};
    }

    static bool waitFor(const std::function<bool()> &condition) { return waitUntil(condition); }

    // The record is read from the store anew at each call, so a test sees what the latest
    // connection wrote.
    static std::optional<ScaleDeviceRecord> storedDevice() { return awaitTask(SecureStorage().getDevice()); }

    ScriptedLeClient *le = nullptr;
};

} // namespace orvek::test
