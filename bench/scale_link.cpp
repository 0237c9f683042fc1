// The weighing scale's path to the till. Targets: a line written by a scale on
// the network shows as the home page's weight text within 5 ms (median over
// loopback); 10,000 lines go through decoding, line assembly and parsing in
// under 20 ms.

#include "bench_main.h"
#include "devices/scale/data/parsers/line_assembler.h"
#include "devices/scale/data/parsers/scale_protocol.h"
#include "devices/scale/data/parsers/utf8_stream_decoder.h"
#include "core/storages/secure_storage.h"
#include "home/screens/home/controllers/home_controller.h"
#include "platform/backend_client/backend_client.h"
#include "platform/keystore/encrypted_file_store.h"
#include "platform/keystore/store_handle.h"
#include "support/await_task.h"
#include "support/tcp_scale_simulator.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using orvek::test::awaitTask;
using orvek::test::TcpScaleSimulator;

void BM_ScaleLineToHomeWeightText(benchmark::State &state)
{
    QTemporaryDir folder;
    orvek::installSecureStore(std::make_shared<orvek::EncryptedFileStore>(
        folder.path(), orvek::EncryptedFileStore::KeyLocation::FileOnly));
    // Nothing listens here: the home page's store refresh fails quietly.
    orvek::BackendClient::initialize(QStringLiteral("http://127.0.0.1:9"), QStringLiteral("bench-anon-key"));
    TcpScaleSimulator scale;
    if (!scale.start()) {
        state.SkipWithError("the scale simulator could not listen");
        return;
    }
    awaitTask(orvek::SecureStorage().saveDevice(QStringLiteral("bench"), QStringLiteral("Bench"),
        QStringLiteral("tcp"), nlohmann::ordered_json{{"host", "127.0.0.1"}, {"port", scale.port()}}));
    {
        orvek::HomeController home(orvek::BackendClient::instance());
        home.onInit();
        awaitTask(home.connectScale());
        if (!home.isScaleConnected()) {
            state.SkipWithError("the home page did not connect the scale");
            return;
        }
        int grams = 0;
        for (auto _ : state) {
            const QString line = QStringLiteral("S S %1 kg").arg(++grams / 1000.0, 0, 'f', 3);
            const QString shown = line + QStringLiteral(" kg");
            // Woken by the text's change itself, so the wait adds no polling delay.
            QEventLoop loop;
            QObject::connect(&home, &orvek::HomeController::weightTextChanged, &loop, [&] {
                if (home.weightText() == shown)
                    loop.quit();
            });
            QTimer::singleShot(5000, &loop, [&] { loop.exit(1); });
            scale.sendLine(line);
            if (loop.exec() != 0) {
                state.SkipWithError("the weight never reached the home page");
                break;
            }
        }
        home.onClose();
    }
    orvek::installSecureStore(nullptr);
}

BENCHMARK(BM_ScaleLineToHomeWeightText)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What a busy scale sends: stable and moving lines, CR LF ended, in packets of
// 20 bytes as a Bluetooth LE scale delivers them.
QList<QByteArray> scalePackets(int lines)
{
    QByteArray stream;
    for (int i = 0; i < lines; ++i)
        stream += (i % 3 ? "S D  " : "S S  ") + QByteArray::number(i % 10000 / 1000.0, 'f', 3) + " kg\r\n";
    QList<QByteArray> packets;
    for (qsizetype at = 0; at < stream.size(); at += 20)
        packets.append(stream.mid(at, 20));
    return packets;
}

void BM_DecodeAssembleParse10000Lines(benchmark::State &state)
{
    const QList<QByteArray> packets = scalePackets(10000);
    for (auto _ : state) {
        orvek::Utf8StreamDecoder decoder;
        int readings = 0;
        orvek::LineAssembler assembler([&](const QString &line) {
            if (orvek::ScaleProtocol::parse(line))
                ++readings;
        });
        for (const QByteArray &packet : packets)
            assembler.addText(decoder.decode(packet).text);
        if (readings != 10000) {
            state.SkipWithError("lines were lost");
            break;
        }
        benchmark::DoNotOptimize(readings);
    }
    state.counters["packets"] = double(packets.size());
}

BENCHMARK(BM_DecodeAssembleParse10000Lines)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
