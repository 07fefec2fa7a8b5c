// Intake on a private X server: the clipboard watcher's CPU while nothing is copied, beyond a
// bare timer of the same period; how long the main thread's event loop is held up while
// drops are loaded, beside the same loop with nothing to do; and a 48-megapixel picture
// copied by another program, taken beside xclip reading it.
#include "BenchOnDisplay.h"
#include "ClipboardWatcher.h"
#include "Command.h"
#include "DropProviders.h"
#include "Intake.h"
#include "Pasteboard.h"
#include "Preferences.h"
#include "Store.h"
#include "TestPictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {
constexpr int idleSeconds = 60;

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The process's CPU time while the event loop runs for `seconds` with nothing to do.
double cpuWhileIdle(int seconds)
{
    const double before = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds), &loop, &QEventLoop::quit);
    loop.exec();
    return processCpuSeconds() - before;
}

// The CPU the watcher costs beyond a bare timer of its period, per minute: a minute of each,
// in alternating slices so that the machine's other work weighs on both alike.
void watchingBeyondTimer(benchmark::State& state)
{
    QTemporaryDir dir;
    Store store(dir.filePath("Dovrel.json"), dir.filePath("Shelf items"));
    Intake intake(store);
    Pasteboard pasteboard(QGuiApplication::clipboard());
    QTimer bare;
    QObject::connect(&bare, &QTimer::timeout, [] { });
    bare.setInterval(ClipboardWatcher::intervalMilliseconds);
    constexpr int slices = 6;
    for (auto _ : state) {
        double bareSeconds = 0;
        double watchingSeconds = 0;
        for (int slice = 0; slice < slices; ++slice) {
            bare.start();
            bareSeconds += cpuWhileIdle(idleSeconds / slices);
            bare.stop();
            ClipboardWatcher watcher(pasteboard, intake);
            watcher.start();
            watchingSeconds += cpuWhileIdle(idleSeconds / slices);
        }
        const double perMinute = 60.0 / idleSeconds;
        state.SetIterationTime(std::max(0.0, watchingSeconds - bareSeconds) * perMinute);
        state.counters["bare_timer_ms"] = bareSeconds * perMinute * 1000;
        state.counters["watching_ms"] = watchingSeconds * perMinute * 1000;
    }
    state.counters["budget_ms"] = 1;
}

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Runs the event loop until `done` holds, measuring the longest gap between two turns of a
// 1 ms timer beyond its period: how long the main thread was held up. `busiest`, when given,
// gets the most CPU time the main thread spent between two turns: the part of a gap that
// was its own work, not the wait for a busy machine's processors.
double longestStall(const std::function<bool()>& done, double* busiest = nullptr)
{
    QEventLoop loop;
    QTimer tick;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    double lastCpu = threadCpuSeconds();
    double mostCpu = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
        const double cpu = threadCpuSeconds();
        mostCpu = std::max(mostCpu, cpu - lastCpu);
        lastCpu = cpu;
        if (done())
            loop.quit();
    });
    tick.setTimerType(Qt::PreciseTimer);
    clock.start();
    tick.start(1);
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    if (busiest)
        *busiest = mostCpu;
    return std::max(0.0, double(longest) / 1e9 - 0.001);
}

// A drop of `paths` as a file manager makes it, accepted the moment it arrives.
double stallWhileDropping(Store& store, Intake& intake, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    QMimeData data;
    data.setUrls(urls);
    bool accepted = false;
    QTimer::singleShot(5, [&] { accepted = intake.accept(DropProviders::from(data)); });
    return longestStall([&] { return accepted && store.loading() == 0; });
}

void idleLoop(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer span;
        span.start();
        state.SetIterationTime(longestStall([&] { return span.elapsed() > 1000; }));
    }
}

// A 200 MB file in the temporary folder is kept as a copy.
void bigTemporaryFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString source = QDir::tempPath() + "/dovrel-bench-200MB.bin";
    {
        QFile out(source);
        out.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 200; ++i)
            out.write(block);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath("Shelf items")).removeRecursively();
        QFile::remove(dir.filePath("Dovrel.json"));
        Store store(dir.filePath("Dovrel.json"), dir.filePath("Shelf items"));
        Intake intake(store);
        state.ResumeTiming();
        state.SetIterationTime(stallWhileDropping(store, intake, { source }));
        if (store.model().shelves.first().items.size() != 1)
            state.SkipWithError("the file was not kept");
    }
    QFile::remove(source);
    state.counters["budget_ms"] = 50;
}

// 10,000 of the user's own files, referenced where they are; they lie beside the program, as
// the temporary folder's would be copied.
void tenThousandFiles(benchmark::State& state)
{
    QTemporaryDir dir(QCoreApplication::applicationDirPath() + "/dovrel-bench-XXXXXX");
    QDir().mkpath(dir.filePath("files"));
    QStringList paths;
    for (int i = 0; i < 10000; ++i) {
        paths.append(dir.filePath(QString("files/file %1.txt").arg(i)));
        QFile out(paths.last());
        out.open(QIODevice::WriteOnly);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(dir.filePath("Dovrel.json"));
        Store store(dir.filePath("Dovrel.json"), dir.filePath("Shelf items"));
        Intake intake(store);
        state.ResumeTiming();
        state.SetIterationTime(stallWhileDropping(store, intake, paths));
        if (store.model().shelves.first().items.size() != 10000)
            state.SkipWithError("not every file was added");
    }
    state.counters["budget_ms"] = 100;
}
}

// A photograph of 8000 by 6000 pixels as PNG, as a picture viewer copies one: noise, which
// compresses as little as a photograph does.
const QString& largePicture()
{
    static const QString path = [] {
        const QString file = QDir::tempPath() + "/dovrel-bench-48Mpx.png";
        if (!QFileInfo::exists(file))
            TestPictures::save(TestPictures::photo(8000, 6000), file);
        return file;
    }();
    return path;
}

// Another program owns the clipboard with the large picture until it is ended.
class PictureOwner {
public:
    explicit PictureOwner(Pasteboard& pasteboard)
    {
        const quint64 before = pasteboard.changeCount();
        owner.start("xclip", { "-quiet", "-selection", "clipboard", "-t", "image/png", "-i", largePicture() });
        owner.waitForStarted();
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (pasteboard.changeCount() != before && pasteboard.pictureFormat())
                loop.quit();
        });
        look.start(10);
        loop.exec();
    }

    ~PictureOwner()
    {
        owner.kill();
        owner.waitForFinished();
    }

private:
    QProcess owner;
};

void xclipReadsThePicture(benchmark::State& state)
{
    Pasteboard pasteboard(QGuiApplication::clipboard());
    const PictureOwner owner(pasteboard);
    long peak = 0;
    for (auto _ : state) {
        const Command::Result result = Command::run({ "xclip", "-o", "-selection", "clipboard", "-t", "image/png" });
        if (!result.ok)
            state.SkipWithError("xclip could not read the picture");
        peak = std::max(peak, result.peakKiB);
    }
    state.counters["peak_MiB"] = double(peak) / 1024;
    state.SetLabel(std::to_string(QFileInfo(largePicture()).size() >> 20) + " MiB of PNG");
}

// From the check that sees the copy until the picture is on the shelf: the time, the longest
// stall of the main thread meanwhile (and the main thread's own CPU time in it), and the
// process's peak memory.
void watcherTakesThePicture(benchmark::State& state)
{
    QTemporaryDir dir;
    Preferences::open().setValue(Preferences::watchClipboard, true);
    Pasteboard pasteboard(QGuiApplication::clipboard());
    double longest = 0;
    double mostBusy = 0;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(dir.filePath("Shelf items")).removeRecursively();
        QFile::remove(dir.filePath("Dovrel.json"));
        Store store(dir.filePath("Dovrel.json"), dir.filePath("Shelf items"));
        Intake intake(store);
        ClipboardWatcher watcher(pasteboard, intake);
        const PictureOwner owner(pasteboard);
        Command::resetOwnPeak();
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        bool checked = false;
        QTimer::singleShot(0, &watcher, [&] {
            watcher.check();
            checked = true;
        });
        double busiest = 0;
        const double stall = longestStall([&] { return checked && !watcher.isTakingPicture(); }, &busiest);
        state.SetIterationTime(double(took.nsecsElapsed()) / 1e9);
        longest = std::max(longest, stall);
        mostBusy = std::max(mostBusy, busiest);
        peak = std::max(peak, Command::ownPeakKiB());
        if (store.model().shelves.first().items.size() != 1)
            state.SkipWithError("the picture was not kept");
    }
    state.counters["stall_ms"] = longest * 1000;
    state.counters["stall_cpu_ms"] = mostBusy * 1000;
    state.counters["stall_budget_ms"] = 16;
    state.counters["peak_MiB"] = double(peak) / 1024;
}

BENCHMARK(watchingBeyondTimer)->Name("ClipboardIdle/CPU per minute beyond a bare 0.8 s timer")->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(idleLoop)->Name("DropStall/longest stall, nothing to do")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(bigTemporaryFile)->Name("DropStall/longest stall, 200 MB temporary file kept")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(tenThousandFiles)->Name("DropStall/longest stall, 10,000 files")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(xclipReadsThePicture)->Name("ClipboardPicture/xclip -o of a 48 Mpx PNG")->UseRealTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(watcherTakesThePicture)->Name("ClipboardPicture/ClipboardWatcher takes and keeps it")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    return runBenchmarksOnOwnDisplay<QGuiApplication>(argc, argv);
}
