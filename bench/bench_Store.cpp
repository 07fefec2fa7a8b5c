// Saving and reading a 10,000-item document, each beside the plain write or the budget it
// is measured against.
#include "BenchDocument.h"
#include "DataFile.h"
#include "Store.h"

#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int itemCount = 10000;

// Built on the first call and kept for the rest of the program, so every benchmark here works on
// the same items.
const ShelfModel& document()
{
    static const ShelfModel model = BenchDocument::make(itemCount);
    return model;
}

// The encoded form of document(), also made once. value() throws if the model cannot be written,
// so no benchmark goes on with empty bytes.
const QByteArray& documentBytes()
{
    static const QByteArray bytes = DataFile::write(document()).value();
    return bytes;
}

// The division is whole, so the size is rounded down: 2,047 bytes would show as 1 KB.
QString sizeLabel()
{
    return QStringLiteral("%1 items, %2 KB").arg(itemCount).arg(documentBytes().size() / 1024);
}

bool writeAtomically(const QString& file, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the real one at commit(). A short write
    // stops the chain before commit(), and the old file then stays as it was.
    QSaveFile output(file);
    return output.open(QIODevice::WriteOnly) && output.write(bytes) == bytes.size() && output.commit();
}

void saveFileOnly(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Dovrel.json"));
    for (auto _ : state)
        if (!writeAtomically(file, documentBytes()))
            state.SkipWithError("QSaveFile could not write");
    state.SetLabel(sizeLabel().toStdString());
}

// The encoding share of a save, with no disk work. DoNotOptimize keeps the compiler from dropping
// the unused result.
void encodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFile::write(document()));
}

// Alternates between two documents that differ in their top item, so every assignment saves.
void saveThroughStore(benchmark::State& state)
{
    QTemporaryDir folder;
    Store store(folder.filePath(QStringLiteral("Dovrel.json")), folder.filePath(QStringLiteral("Shelf items")), false);
    const ShelfModel first = document();
    const ShelfModel second = BenchDocument::changed(first, 1);
    // The store starts on the first document, so the first timed assignment has to be the second
    // one. Starting with the same document would time an assignment that changes nothing.
    store.setModel(first);
    bool toSecond = true;
    for (auto _ : state) {
        store.setModel(toSecond ? second : first);
        toSecond = !toSecond;
    }
    if (store.saveFailed())
        state.SkipWithError("the store could not save");
    state.counters["max_ratio"] = 2;
}

void readThroughStore(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Dovrel.json"));
    // Written once, ahead of the timing. SkipWithError does not return, but when called before the
    // loop it makes the loop run no rounds.
    if (!writeAtomically(file, documentBytes()))
        state.SkipWithError("could not write the data file");
    for (auto _ : state)
        if (Store::read(file).outcome != Store::Loaded::Model)
            state.SkipWithError("the data file did not read");
    state.counters["budget_ms"] = 50;
}

void decodeOnly(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DataFile::read(documentBytes()));
    state.counters["budget_ms"] = 50;
}
}

// Real time is used because waiting for the disk takes no processor time and would otherwise go
// uncounted.
BENCHMARK(saveFileOnly)->Name("Save/QSaveFile only")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(encodeOnly)->Name("Save/DataFile::write")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(saveThroughStore)->Name("Save/Store::setModel")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(readThroughStore)->Name("Read/Store::read")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(decodeOnly)->Name("Read/DataFile::read")->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
