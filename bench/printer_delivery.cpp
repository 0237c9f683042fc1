// Time to deliver a 64 KiB raster receipt to a network printer over loopback:
// connect, write every byte, close, and the printer has read it all.

#include "bench_main.h"
#include "printers/services/tcp_print_job.h"
#include "printing/escpos_builder.h"
#include "support/printer_simulator.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

namespace {

// An 80 mm receipt (576 dots wide) drawn as an image: 72 bytes a row, 910 rows.
QByteArray rasterReceipt()
{
    QImage receipt(576, 910, QImage::Format_RGB32);
    receipt.fill(Qt::white);
    QPainter painter(&receipt);
    painter.setPen(Qt::black);
    for (int y = 20; y < receipt.height(); y += 28)
        painter.drawText(16, y, QStringLiteral("Masala chai x2 .................... 40.00"));
    painter.end();
    orvek::printing::EscPosBuilder builder;
    builder.initialize();
    builder.image(receipt);
    builder.feedAndCut(orvek::printing::CutMode::Full);
    return builder.bytes();
}

void BM_DeliverRasterReceipt(benchmark::State &state)
{
    const QByteArray receipt = rasterReceipt();
    orvek::test::PrinterSimulator printer;
    if (!printer.start()) {
        state.SkipWithError("the printer simulator could not listen");
        return;
    }
    int delivered = 0;
    for (auto _ : state) {
        const auto error = QCoro::waitFor(orvek::sendOverTcp(printer.host(), printer.port(), receipt));
        if (error != orvek::DeliveryError::None || !printer.waitForCompletedJobs(++delivered)) {
            state.SkipWithError("delivery failed");
            break;
        }
    }
    if (printer.lastJob() != receipt)
        state.SkipWithError("the printer did not receive the receipt whole");
    state.SetBytesProcessed(int64_t(state.iterations()) * receipt.size());
    state.counters["receipt_bytes"] = double(receipt.size());
}

BENCHMARK(BM_DeliverRasterReceipt)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true); // mean, median, stddev over the repetitions

} // namespace

int main(int argc, char **argv)
{
    return orvek::bench::runGuiBenchmarks(argc, argv);
}
