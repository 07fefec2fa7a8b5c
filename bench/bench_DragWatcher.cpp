// The drag watcher on a private X server. From a drag's start in another program (its
// clock read right before QDrag::exec) to the panel being asked to show and to the panel's
// window being mapped, beside a bare X client seeing the same selection change; and the
// watcher's cost while nothing is dragged.
#include "BareClient.h"
#include "BenchOnDisplay.h"
#include "DragPasteboard.h"
#include "DragWatcher.h"
#include "PanelControl.h"
#include "PanelRoot.h"
#include "Peer.h"
#include "ShelfPanel.h"
#include "Store.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {
using Clock = std::chrono::steady_clock;
constexpr int drags = 20;
const QPoint desktop(1180, 940);

// Records when the panel was asked to show; it never shows, so every drag asks again.
class StubPanel : public PanelControl {
public:
    void show(bool) override { shownAt = Clock::now(); }
    void hide() override { }
    bool isVisible() const override { return false; }
    bool autoShown() const override { return false; }

    std::optional<Clock::time_point> shownAt;
};

// Runs the event loop until `done` holds. QTest::qWaitFor sleeps between its looks, which
// would hold back the very X events being timed.
bool waitUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    look.start(1);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

bool finished(QProcess& process)
{
    return waitUntil([&] { return process.state() == QProcess::NotRunning; });
}

// The other program with a file to drag, and the centre of its window.
struct Dragger {
    Dragger()
    {
        QFile out(dir.filePath(QStringLiteral("report.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write("a file to drag\n");
        out.close();
        peer = std::make_unique<Peer>(QStringList { QStringLiteral("drag"), out.fileName() });
        const QList<QByteArray> words = peer->waitFor("ready").value_or(QByteArray()).split(' ');
        if (words.size() == 2)
            centre = QPoint(words[0].toInt(), words[1].toInt());
    }

    // Drags the file out of the window and lets it go on the desktop, without ever holding
    // up the event loop; returns the drag's start once `seen` holds for it and the drag ended.
    std::optional<Clock::time_point> drag(const std::function<bool(Clock::time_point)>& seen)
    {
        QStringList steps { QStringLiteral("mousemove"), QString::number(centre.x()), QString::number(centre.y()),
            QStringLiteral("mousedown"), QStringLiteral("1") };
        for (int step = 1; step <= 8; ++step)
            steps << QStringLiteral("mousemove") << QString::number(centre.x() + 8 * step) << QString::number(centre.y());
        QProcess press;
        press.start(QStringLiteral("xdotool"), steps);
        const std::optional<QByteArray> exec = peer->waitFor("exec");
        const Clock::time_point start { std::chrono::nanoseconds(exec.value_or(QByteArray()).toLongLong()) };
        const bool ok = exec && waitUntil([&] { return seen(start); }) && finished(press);
        QProcess release;
        release.start(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QString::number(desktop.x()),
            QString::number(desktop.y()), QStringLiteral("mouseup"), QStringLiteral("1") });
        const bool ended = peer->waitFor("done").has_value() && finished(release);
        if (!ok || !ended)
            return std::nullopt;
        return start;
    }

    QTemporaryDir dir;
    std::unique_ptr<Peer> peer;
    QPoint centre { -1, -1 };
};

Dragger& dragger()
{
    static Dragger shared;
    return shared;
}

Store& store()
{
    static QTemporaryDir dir;
    static Store shared(dir.filePath(QStringLiteral("Dovrel.json")), dir.filePath(QStringLiteral("Shelf items")));
    return shared;
}

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

void reportDrag(benchmark::State& state, const std::optional<Clock::time_point>& start, const std::optional<Clock::time_point>& seen)
{
    if (!start || !seen)
        state.SkipWithError("the drag was not seen");
    else
        state.SetIterationTime(seconds(*seen - *start));
}

// Sees every change of the XdndSelection's owner.
int selectionChanges(Display* display)
{
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return -1;
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "XdndSelection", False),
        XFixesSetSelectionOwnerNotifyMask);
    return eventBase + XFixesSelectionNotify;
}

void bareClient(benchmark::State& state)
{
    BareClient client(selectionChanges);
    for (auto _ : state) {
        std::optional<Clock::time_point> seen;
        const auto start = dragger().drag([&](Clock::time_point begun) { return (seen = client.firstAfter(begun)).has_value(); });
        reportDrag(state, start, seen);
    }
}

void panelAskedToShow(benchmark::State& state)
{
    DragPasteboard pasteboard;
    StubPanel panel;
    DragWatcher watcher(store(), pasteboard, panel);
    watcher.start();
    for (auto _ : state) {
        panel.shownAt.reset();
        const auto start = dragger().drag([&](Clock::time_point) { return panel.shownAt.has_value(); });
        reportDrag(state, start, panel.shownAt);
    }
    // The whole way to a mapped panel should take under 50 ms.
    state.counters["budget_ms"] = 50;
}

// The real panel, made before the first drag, and hidden again before every drag as a
// release on the empty shelf would hide it; the time runs until a second X client sees
// the panel's window mapped. There is no window manager: it would add its own round trip.
void panelMapped(benchmark::State& state)
{
    DragPasteboard pasteboard;
    ShelfPanel panel;
    panel.setStore(store());
    panel.show(false);
    panel.hide();
    const unsigned long window = panel.window()->winId();
    BareClient client([window](Display* display) {
        XSelectInput(display, window, StructureNotifyMask);
        return MapNotify;
    });
    DragWatcher watcher(store(), pasteboard, panel);
    watcher.start();
    for (auto _ : state) {
        panel.hide();
        std::optional<Clock::time_point> mapped;
        const auto start = dragger().drag([&](Clock::time_point begun) { return (mapped = client.firstAfter(begun)).has_value(); });
        reportDrag(state, start, mapped);
    }
    state.counters["budget_ms"] = 50;
}

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The process's CPU time through a third of a minute of waiting, given per minute. It is
// read from inside a running event loop, a second after it began and a second before it
// ends, so setting up and leaving the loop are not counted.
void measureIdle(benchmark::State& state)
{
    constexpr int spanSeconds = 20;
    for (auto _ : state) {
        QEventLoop loop;
        double first = 0;
        double last = 0;
        QTimer::singleShot(std::chrono::seconds(1), &loop, [&] { first = processCpuSeconds(); });
        QTimer::singleShot(std::chrono::seconds(1 + spanSeconds), &loop, [&] {
            last = processCpuSeconds();
            loop.quit();
        });
        loop.exec();
        state.SetIterationTime((last - first) * 60 / spanSeconds);
    }
}

// The peer: the same process waiting with no watcher, so what Qt and the machine cost
// at rest is seen beside the watcher's figure.
void idleWithoutWatcher(benchmark::State& state)
{
    measureIdle(state);
}

// The same with the watcher started; the "timers" counter is how many timers it holds. It
// runs before the drags, whose aftermath in Qt and the X server is not the watcher's.
void idle(benchmark::State& state)
{
    DragPasteboard pasteboard;
    StubPanel panel;
    DragWatcher watcher(store(), pasteboard, panel);
    watcher.start();
    measureIdle(state);
    state.counters["timers"] = double(QAbstractEventDispatcher::instance()->registeredTimers(&watcher).size()
        + QAbstractEventDispatcher::instance()->registeredTimers(&pasteboard).size());
    state.counters["budget_ms"] = 1;
}
}

BENCHMARK(idleWithoutWatcher)->Name("Idle/CPU per minute, the process without the watcher")->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(idle)->Name("Idle/CPU per minute, no drags")->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(bareClient)->Name("DragStart/bare X client sees the owner change")->UseManualTime()->Iterations(1)->Repetitions(drags)->Unit(benchmark::kMillisecond);
BENCHMARK(panelAskedToShow)->Name("DragStart/panel asked to show")->UseManualTime()->Iterations(1)->Repetitions(drags)->Unit(benchmark::kMillisecond);
BENCHMARK(panelMapped)->Name("DragStart/panel mapped")->UseManualTime()->Iterations(1)->Repetitions(drags)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    return runBenchmarksOnOwnDisplay<QApplication>(argc, argv);
}
