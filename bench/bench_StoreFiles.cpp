// Locating item files and tidying the items folder, in a private home folder of real
// files, each beside the plain file-system work it cannot do without.
#include "BenchHome.h"
#include "BenchItems.h"
#include "Bookmarks.h"
#include "DataFile.h"
#include "FileTree.h"
#include "Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/stat.h>

namespace {
QString home()
{
    return QDir::homePath();
}

// A rename works only within one file system, which holds for two paths in the same tree. An
// existing file at the target would be replaced.
bool move(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A store on its own data file whose one pinned shelf holds `items`.
std::unique_ptr<Store> storeWith(const QTemporaryDir& folder, const QList<ShelfItem>& items)
{
    ShelfModel model;
    // A fresh ShelfModel has to come with at least one shelf, as none is appended before the first
    // is filled.
    model.shelves[0].items = items;
    model.shelves[0].pinned = true;
    const QString file = folder.filePath(QStringLiteral("Dovrel.json"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(DataFile::write(model).value()) < 0)
        qFatal("cannot write the data file");
    // Closing flushes what QFile still buffers. Without it the store made next could read an
    // incomplete data file.
    out.close();
    return std::make_unique<Store>(file, folder.filePath(QStringLiteral("Shelf items")));
}

// Makes "item 0.txt" up to "item 999.txt" for a count of 1,000. The files go when the folder does,
// so the caller's folder must outlive its use of the items.
QList<ShelfItem> presentItems(const QTemporaryDir& folder, int count)
{
    QList<ShelfItem> items;
    QDir().mkpath(folder.filePath(QStringLiteral("files")));
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("files/item %1.txt").arg(i));
        BenchHome::touch(path);
        items.append(BenchItems::file(path));
    }
    return items;
}

// Times Store::url of each of `items` on a store holding them, once a first pass is done.
void urlOfEachSecondPass(benchmark::State& state, const QTemporaryDir& folder, const QList<ShelfItem>& items)
{
    const auto store = storeWith(folder, items);
    // Whatever the store does only at an item's first lookup happens here, outside the timing.
    for (const ShelfItem& item : items)
        store->url(item);
    for (auto _ : state)
        for (const ShelfItem& item : items)
            benchmark::DoNotOptimize(store->url(item));
}

// The floor for urlOfPresentItems: one stat call a file. The paths are encoded before the loop, so
// only the system calls are timed.
void statEachPresentFile(benchmark::State& state)
{
    QTemporaryDir folder;
    QList<QByteArray> paths;
    for (const ShelfItem& item : presentItems(folder, 1000))
        paths.append(QFile::encodeName(item.path));
    struct stat info;
    for (auto _ : state)
        for (const QByteArray& path : paths)
            benchmark::DoNotOptimize(::stat(path.constData(), &info));
}

void urlOfPresentItems(benchmark::State& state)
{
    QTemporaryDir folder;
    urlOfEachSecondPass(state, folder, presentItems(folder, 1000));
    // One round looks up all 1,000 items, so 1 ms leaves about one microsecond for each.
    state.counters["budget_ms"] = 1;
}

// Moves one file of the tree to `to` (relative to the tree) and resolves its record.
void findMoved(benchmark::State& state, const QString& to)
{
    const QString from = BenchHome::tree() + QStringLiteral("/t3/s4/u5/f7");
    const QString target = BenchHome::tree() + u'/' + to;
    // The record must be made before the move, so that it describes the old place and resolving it
    // has to find the new one.
    const QByteArray record = Bookmarks::make(from).value();
    // findInPlace passes the path the file already has, and then nothing is moved here or back.
    if (target != from && !move(from, target))
        state.SkipWithError("cannot move the file");
    for (auto _ : state) {
        // The same old record is resolved in each round, so a later round gets no help from a
        // record updated by an earlier one.
        const std::optional<Bookmarks::Resolved> found = Bookmarks::resolve(record);
        if (!found || found->path != target)
            state.SkipWithError("the file was not found");
    }
    // The file goes back because the library may call a benchmark function several times while it
    // settles on a number of rounds, and the other find benchmarks start from the same path.
    if (target != from)
        move(target, from);
}

// The case without a search for a new place, to compare the two moves with.
void findInPlace(benchmark::State& state) { findMoved(state, QStringLiteral("t3/s4/u5/f7")); }

// The target shares t3/s4 with the old place and differs from u5 on. The file's name changes too,
// so looking for "f7" alone would not find it.
void findInSibling(benchmark::State& state)
{
    findMoved(state, QStringLiteral("t3/s4/u6/f7-moved"));
    state.counters["budget_ms"] = 50;
}

// One level further off than the sibling: only t3 is shared with the old place.
void findInCousin(benchmark::State& state) { findMoved(state, QStringLiteral("t3/s5/u0/f7-moved")); }

// The floor for the 200 gone items: what the system takes to answer for that many paths under a
// folder not made here.
void statEachGonePath(benchmark::State& state)
{
    QList<QByteArray> paths;
    for (int i = 0; i < 200; ++i)
        paths.append(QFile::encodeName(home() + QStringLiteral("/gone/item %1.txt").arg(i)));
    struct stat info;
    for (auto _ : state)
        for (const QByteArray& path : paths)
            benchmark::DoNotOptimize(::stat(path.constData(), &info));
}

// The first lookup of a file that is gone starts its search, which reads the whole search
// budget on a worker thread; the main thread only starts it.
void urlOfGoneItemFirstPass(benchmark::State& state)
{
    // Declared before the store, so it is destroyed after it and the store never outlives its own
    // data file.
    QTemporaryDir folder;
    std::unique_ptr<Store> store;
    for (auto _ : state) {
        // Each round needs a new item and a new store, since a second lookup on the same store
        // would no longer be a first pass. Making them is left out of the timing.
        state.PauseTiming();
        const QList<ShelfItem> items = BenchHome::goneItems(1);
        // The store before waits for its search here, outside the timing.
        store = storeWith(folder, items);
        state.ResumeTiming();
        benchmark::DoNotOptimize(store->url(items[0]));
    }
    state.counters["budget_ms"] = 1;
}

void urlOfGoneItemsSecondPass(benchmark::State& state)
{
    QTemporaryDir folder;
    urlOfEachSecondPass(state, folder, BenchHome::goneItems(200));
    // For the whole round of 200 items, which comes to 1 ms for each.
    state.counters["budget_ms"] = 200;
}

// An items folder of 10,000 kept copies, and the model whose items use them.
ShelfModel fillItemsFolder(const QString& items, int count)
{
    ShelfModel model;
    for (int i = 0; i < count; ++i) {
        // The holder's name and the item's id are separate random values, so only the item's path
        // ties it to its copy.
        const QString holder = items + u'/' + DataFile::uuidText(QUuid::createUuid());
        QDir().mkpath(holder);
        BenchHome::touch(holder + QStringLiteral("/copy.png"));
        ShelfItem item;
        item.id = QUuid::createUuid();
        item.kind = ItemKind::File;
        item.path = holder + QStringLiteral("/copy.png");
        model.shelves[0].items.append(item);
    }
    return model;
}

// The floor for tidying: listing the 10,000 holders without comparing them to a model.
void listItemsFolder(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString items = folder.filePath(QStringLiteral("Shelf items"));
    fillItemsFolder(items, 10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(FileTree::entries(items));
}

void tidyAllInUse(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString items = folder.filePath(QStringLiteral("Shelf items"));
    const ShelfModel model = fillItemsFolder(items, 10000);
    // The model uses each of the copies, so nothing may be deleted. That is also why one filling
    // serves all rounds, and why the check below expects the full 10,000 entries.
    for (auto _ : state)
        Store::tidy(items, model, QString());
    if (FileTree::entries(items).size() != 10000)
        state.SkipWithError("tidy deleted copies in use");
    state.counters["budget_ms"] = 200;
}

// Fewer than the 10,000 used elsewhere, because deleting uses the copies up and they are made
// again for each round.
constexpr int strayCount = 1000;

// Times `remove` alone, on an items folder filled afresh with stray copies each time round.
template <typename Remove>
void removeStrays(benchmark::State& state, const QString& items, Remove remove)
{
    // The model that fillItemsFolder returns is dropped, so nothing refers to the copies. Making
    // them takes place while the timing is paused.
    for (auto _ : state) {
        state.PauseTiming();
        fillItemsFolder(items, strayCount);
        state.ResumeTiming();
        remove();
    }
}

void removeRecursively(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString items = folder.filePath(QStringLiteral("Shelf items"));
    // This deletes the items folder itself as well. The next filling makes it again through
    // mkpath.
    removeStrays(state, items, [&] { QDir(items).removeRecursively(); });
}

void tidyAllStray(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString items = folder.filePath(QStringLiteral("Shelf items"));
    // A default model lists none of these copies, so all of them count as stray.
    removeStrays(state, items, [&] { Store::tidy(items, ShelfModel(), QString()); });
    if (!FileTree::entries(items).isEmpty())
        state.SkipWithError("tidy left stray entries");
    state.counters["max_ratio"] = 1.5;
}
}

BENCHMARK(statEachPresentFile)->Name("Url of 1,000 present/stat of each file")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(urlOfPresentItems)->Name("Url of 1,000 present/Store::url")->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(findInPlace)->Name("Find in 50,000 files/in place")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findInSibling)->Name("Find in 50,000 files/moved to a sibling folder")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(findInCousin)->Name("Find in 50,000 files/moved to a cousin folder")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(statEachGonePath)->Name("Url of 200 gone/stat of each path")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(urlOfGoneItemsSecondPass)->Name("Url of 200 gone/Store::url, second pass")->Unit(benchmark::kMillisecond)->UseRealTime();
// The number of rounds is fixed because the library would choose it from the timed part alone. A
// very short lookup with a slow paused set-up could then run for a long time.
BENCHMARK(urlOfGoneItemFirstPass)->Name("Url of 200 gone/Store::url of one, first pass")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(listItemsFolder)->Name("Tidy 10,000 entries/list only")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tidyAllInUse)->Name("Tidy 10,000 entries/all in use")->Unit(benchmark::kMillisecond)->UseRealTime();
// One round already deletes 1,000 copies, and each further one would have to make them again
// first.
BENCHMARK(removeRecursively)->Name("Delete 1,000 stray copies/QDir::removeRecursively")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(tidyAllStray)->Name("Delete 1,000 stray copies/Store::tidy")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Runs in a private home folder, so that nothing of the user's is read or written.
int main(int argc, char** argv)
{
    QTemporaryDir root;
    // The home folder is set before the application object and any benchmark exist, so nothing can
    // pick up the user's own paths first. The folder is declared first and therefore removed last.
    BenchHome::use(root);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
