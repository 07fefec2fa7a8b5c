// Large shelves: reading a data file near the size limit (throughput and peak memory), and
// adding one item to shelves of 100,000 and 1,000,000 items through the store, with the
// longest the main thread waits while the save that follows runs on the worker.
#include "BenchDocument.h"
#include "Command.h"
#include "DataFile.h"
#include "Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
// Items in a document just under the size limit, about 62 MiB.
constexpr int largeCount = 220000;

const QByteArray& largeBytes()
{
    static const QByteArray bytes = DataFile::write(BenchDocument::make(largeCount)).value();
    return bytes;
}

// Held as Store::read holds a file it read: with the room to decode it in place.
QByteArray paddedCopy(const QByteArray& bytes)
{
    QByteArray copy;
    copy.reserve(bytes.size() + DataFile::readPadding);
    copy.append(bytes);
    return copy;
}

void readLarge(benchmark::State& state)
{
    const QByteArray& bytes = largeBytes();
    double peakOverModel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = Command::ownResidentKiB();
        Command::resetOwnPeak();
        state.ResumeTiming();
        std::optional<ShelfModel> model = DataFile::read(paddedCopy(bytes));
        state.PauseTiming();
        if (!model)
            state.SkipWithError("the document did not read");
        // The peak beyond what the model itself keeps, against the file's size.
        const long modelKiB = Command::ownResidentKiB() - before;
        peakOverModel = double(Command::ownPeakKiB() - before - modelKiB) * 1024 / double(bytes.size());
        model.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["peak_over_model_x_file"] = peakOverModel;
    state.SetLabel(QStringLiteral("%1 items, %2 MiB").arg(largeCount).arg(double(bytes.size()) / (1 << 20), 0, 'f', 1).toStdString());
}

const QByteArray& tenThousandBytes()
{
    static const QByteArray bytes = paddedCopy(DataFile::write(BenchDocument::make(10000)).value());
    return bytes;
}

// Qt's JSON parser on the same bytes, building its own tree and no model: the peer.
void parseTenThousandWithQt(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(tenThousandBytes()));
}

// The 10,000-item load that start-up does.
void readTenThousand(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFile::read(tenThousandBytes()));
    state.counters["budget_ms"] = 10;
}

// Adds one item on top of a shelf of `count` items; the timing is setModel alone, the
// save's wait is measured apart: the longest gap between turns of the main thread's loop
// until the save has ended.
void add(benchmark::State& state, int count, double budget)
{
    QTemporaryDir folder;
    Store store(folder.filePath(QStringLiteral("Dovrel.json")), folder.filePath(QStringLiteral("Shelf items")), false);
    ShelfModel model = BenchDocument::make(count);
    store.setModel(model);
    store.finishSaves();
    qint64 longestGapNs = 0;
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A text no item has, so that the add is no duplicate and is saved.
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.text = QStringLiteral("added %1").arg(++step);
        item.name = item.text;
        ShelfModel added = store.model();
        state.ResumeTiming();
        added.add({ item });
        store.setModel(added);
        state.PauseTiming();
        QElapsedTimer gap;
        gap.start();
        while (store.saveRunning()) {
            QCoreApplication::processEvents();
            longestGapNs = std::max(longestGapNs, gap.nsecsElapsed());
            gap.restart();
        }
        state.ResumeTiming();
    }
    if (store.saveFailed())
        state.SkipWithError("the store could not save");
    state.counters["budget_ms"] = budget;
    state.counters["main_thread_gap_ms"] = double(longestGapNs) / 1e6;
    state.SetLabel(QStringLiteral("%1 items").arg(count).toStdString());
}
}

BENCHMARK(parseTenThousandWithQt)->Name("Read/10,000 items, QJsonDocument::fromJson only")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readTenThousand)->Name("Read/10,000 items")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readLarge)->Name("Read/near the size limit")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(add, hundredThousand, 100000, 50)->Name("Add/100,000 items")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(add, million, 1000000, 500)->Name("Add/1,000,000 items")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
