// The real program in a Wayland session under a headless Mutter, beside a native Wayland
// program that fills the screen. From the start of a drag in that program (its clock read
// right before QDrag::exec) to the panel's window mapped, beside a bare X client seeing the
// owner change of XdndSelection that Mutter makes for the same drag: no X client can know
// of the drag sooner.
#include "BareClient.h"
#include "Compositor.h"
#include "Peer.h"
#include "RemotePointer.h"
#include "RunningDovrel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <X11/extensions/Xfixes.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace {
using Clock = BareClient::Clock;
constexpr int drags = 10;
constexpr int waitMilliseconds = 20'000;
// In the Wayland program: where its drags start, and where they end.
const QPoint dragStart(100, 400);
const QPoint elsewhere(640, 400);

// The program running beside the Wayland program, with its panel made once.
struct Session {
    Session()
    {
        QFile out(folder.filePath(QStringLiteral("report.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write("a file to drag\n");
        out.close();
        if (!pointer.start() || !dovrel.start({ QStringLiteral("--background") }))
            return;
        wayland = std::make_unique<Peer>(QStringLiteral(WAYLAND_PEER), QStringList { out.fileName(), QStringLiteral("text") }, Compositor::waylandClient());
        RunningDovrel::command({ QStringLiteral("show") });
        if (!wayland->waitFor("ready") || !QTest::qWaitFor([] { return RunningDovrel::panel().has_value(); }, waitMilliseconds))
            return;
        panel = *RunningDovrel::panel();
        ready = hide();
    }

    static bool hide()
    {
        RunningDovrel::command({ QStringLiteral("hide") });
        return QTest::qWaitFor([] { return !RunningDovrel::panel().has_value(); }, waitMilliseconds);
    }

    // Drags the file from the Wayland program and lets it go there again, the panel hidden
    // after; returns the drag's start once `seen` holds for it.
    std::optional<Clock::time_point> drag(const std::function<bool(Clock::time_point)>& seen)
    {
        const QByteArray arrived = "at " + QByteArray::number(dragStart.x()) + ' ' + QByteArray::number(dragStart.y());
        if (!pointer.moveUntil(dragStart, [&] { return wayland->waitFor(arrived, 200).has_value(); }) || !pointer.press()
            || !pointer.glideTo(dragStart + QPoint(60, 10), 10))
            return std::nullopt;
        const std::optional<QByteArray> exec = wayland->waitFor("exec");
        const Clock::time_point start { std::chrono::nanoseconds(exec.value_or(QByteArray()).toLongLong()) };
        const bool ok = exec && QTest::qWaitFor([&] { return seen(start); }, waitMilliseconds);
        const bool ended = pointer.glideTo(elsewhere) && pointer.release() && wayland->waitFor("done") && hide();
        return ok && ended ? std::optional(start) : std::nullopt;
    }

    QTemporaryDir folder;
    RemotePointer pointer;
    RunningDovrel dovrel;
    std::unique_ptr<Peer> wayland;
    quintptr panel = 0;
    bool ready = false;
};

// Made at its first use, and ended before the compositor it runs in.
std::optional<Session>& running()
{
    static std::optional<Session> shared;
    return shared;
}

Session& session()
{
    if (!running())
        running().emplace();
    return *running();
}

void measure(benchmark::State& state, BareClient& client)
{
    if (!session().ready) {
        state.SkipWithError("the session did not come up");
        return;
    }
    for (auto _ : state) {
        std::optional<Clock::time_point> seen;
        const auto start = session().drag([&](Clock::time_point begun) { return (seen = client.firstAfter(begun)).has_value(); });
        if (!start || !seen)
            state.SkipWithError("the drag was not seen");
        else
            state.SetIterationTime(std::chrono::duration<double>(*seen - *start).count());
    }
}

void ownerChange(benchmark::State& state)
{
    BareClient client([](Display* display) {
        int eventBase = 0, errorBase = 0;
        if (!XFixesQueryExtension(display, &eventBase, &errorBase))
            return -1;
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), XInternAtom(display, "XdndSelection", False),
            XFixesSetSelectionOwnerNotifyMask);
        return eventBase + XFixesSelectionNotify;
    });
    measure(state, client);
}

void panelMapped(benchmark::State& state)
{
    const quintptr window = session().panel;
    BareClient client([window](Display* display) {
        XSelectInput(display, window, StructureNotifyMask);
        return MapNotify;
    });
    measure(state, client);
    state.counters["budget_ms"] = 50;
}
}

BENCHMARK(ownerChange)->Name("WaylandDragStart/bare X client sees the owner change")->UseManualTime()->Iterations(1)->Repetitions(drags)->Unit(benchmark::kMillisecond);
BENCHMARK(panelMapped)->Name("WaylandDragStart/panel mapped")->UseManualTime()->Iterations(1)->Repetitions(drags)->Unit(benchmark::kMillisecond);

// A private runtime folder for the compositor and settings of the benchmark's own.
int main(int argc, char* argv[])
{
    QTemporaryDir runtime;
    QTemporaryDir config;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    Compositor compositor;
    if (!compositor.start()) {
        std::fprintf(stderr, "the headless compositor could not be started\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    running().reset();
    return 0;
}
