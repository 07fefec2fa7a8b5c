// The shelf view with many items: how long the first screen of rows takes to draw, how long
// the main thread is held at a time while thumbnails arrive, how long each redraw takes
// while scrolling through 5,000 items, and a redraw of items whose files are gone. Each
// beside the same work on text items, on a plain list of strings or on present files.
#include "BenchHome.h"
#include "BenchItems.h"
#include "Intake.h"
#include "ItemList.h"
#include "ShelfView.h"
#include "Store.h"
#include "ThumbCache.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace {
constexpr int pictureCount = 500;
constexpr int scrolledCount = 5000;

// A photograph-like picture: gradients and noise, so it decodes like a camera's.
QImage photo(int seed)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 7919 + seed) % 1600, (i * 104729 + seed) % 1200, 40, 30), QColor::fromHsv(i * 13 % 360, 150, 200));
    return image;
}

// Kept pictures in a private items folder, made once per run.
struct Pictures {
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("Shelf items"));
    QStringList paths;

    Pictures()
    {
        for (int n = 0; n < pictureCount; ++n) {
            const QString dir = folder + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            QDir().mkpath(dir);
            paths.append(dir + QStringLiteral("/photo %1.jpg").arg(n));
            photo(n).save(paths.last(), "JPEG", 85);
        }
    }

    static Pictures& shared()
    {
        static Pictures pictures;
        return pictures;
    }
};

ShelfItem fileItem(const QString& path, int n)
{
    ShelfItem item = BenchItems::file(path);
    item.added = Date(780000000.0 + n);
    return item;
}

ShelfItem textItem(int n)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.kind = n % 2 ? ItemKind::Text : ItemKind::Link;
    item.text = n % 2 ? QStringLiteral("Notes from the meeting, part %1, with more words after them").arg(n)
                      : QStringLiteral("https://example.org/articles/%1").arg(n);
    item.name = n % 2 ? QStringLiteral("Notes from the meeting, part %1").arg(n) : QStringLiteral("example.org");
    item.added = Date(780000000.0 + n);
    return item;
}

// Every item new, so no thumbnail is remembered from an earlier round.
QList<ShelfItem> pictureItems(int count)
{
    QList<ShelfItem> items;
    for (int n = 0; n < count; ++n)
        items.append(fileItem(Pictures::shared().paths[n % pictureCount], n));
    return items;
}

QList<ShelfItem> textItems(int count)
{
    QList<ShelfItem> items;
    for (int n = 0; n < count; ++n)
        items.append(textItem(n));
    return items;
}

// A store on a private data file with the pictures' items folder, and a view on it.
struct Shown {
    QTemporaryDir data;
    Store store { data.filePath(QStringLiteral("Dovrel.json")), Pictures::shared().folder, false };
    Intake intake { store };
    ShelfView view { store, intake, [] { } };

    Shown()
    {
        view.resize(240, 380);
        view.show();
        QApplication::processEvents();
    }

    void put(const QList<ShelfItem>& items)
    {
        ShelfModel model = store.model();
        model.shelves[model.currentIndex()].items = items;
        store.setModel(model);
    }

    void settle()
    {
        ThumbCache::shared().waitForDone();
        QApplication::processEvents();
    }
};

double seconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return double(clock.nsecsElapsed()) / 1e9;
}

// The main thread's own working time, which a busy machine does not lengthen.
qint64 threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The application, timing the events it handles on the main thread: the longest of them is
// the longest the main thread was held up at a time, and the paint events of one widget are
// its redraws. Each is timed by the clock and by the thread's own working time: on a
// machine shared with other work the first also counts the time the thread waited for a
// processor.
class TimedApplication : public QApplication {
public:
    struct Spent {
        double seconds = 0;
        double working = 0;
    };

    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        QElapsedTimer clock;
        clock.start();
        const qint64 started = threadNanoseconds();
        ++depth;
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        const Spent spent { double(clock.nsecsElapsed()) / 1e9, double(threadNanoseconds() - started) / 1e9 };
        if (depth == 0) {
            longest.seconds = std::max(longest.seconds, spent.seconds);
            longest.working = std::max(longest.working, spent.working);
        }
        if (receiver == painted && event->type() == QEvent::Paint)
            paints.push_back(spent);
        return handled;
    }

    // The longest single event handled while `running` holds.
    Spent longestWhile(const std::function<bool()>& running)
    {
        longest = {};
        while (running())
            processEvents(QEventLoop::WaitForMoreEvents, 50);
        return longest;
    }

    // The time each redraw of `widget` took while `work` ran.
    std::vector<Spent> paintsOf(QWidget* widget, const std::function<void()>& work)
    {
        painted = widget;
        paints.clear();
        work();
        painted = nullptr;
        return paints;
    }

private:
    int depth = 0;
    Spent longest;
    QObject* painted = nullptr;
    std::vector<Spent> paints;
};

TimedApplication* application = nullptr;

void firstScreen(benchmark::State& state, bool pictures)
{
    Shown shown;
    for (auto _ : state) {
        shown.put(pictures ? pictureItems(pictureCount) : textItems(pictureCount));
        state.SetIterationTime(seconds([&] { shown.view.repaint(); }));
        state.PauseTiming();
        shown.settle();
        shown.put({});
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 100;
}

// From putting 500 pictures on the shelf to the first screen drawn with all its thumbnails:
// at the first start every one is made, at the next they come from the desktop's thumbnail
// cache, which the first start filled.
void firstScreenThumbnails(benchmark::State& state, bool secondStart)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails";
    Shown shown;
    QDir(cache).removeRecursively();
    if (secondStart) {
        shown.put(pictureItems(pictureCount));
        shown.view.repaint();
        shown.settle();
    }
    for (auto _ : state) {
        state.PauseTiming();
        shown.put({});
        if (!secondStart)
            QDir(cache).removeRecursively();
        state.ResumeTiming();
        // New items, so nothing is remembered in memory, as after a start.
        state.SetIterationTime(seconds([&] {
            shown.put(pictureItems(pictureCount));
            shown.view.repaint();
            shown.settle();
            shown.view.repaint();
        }));
    }
}

// Scrolls through all 500 pictures a screen at a time, so every thumbnail is made and
// arrives while the loop runs.
// What a figure counts of the main thread's time: everything by the clock, or only its own
// working time, which other programs on a busy machine cannot lengthen.
enum class Measure { Clock, OwnWork };

double measured(const TimedApplication::Spent& spent, Measure measure)
{
    return measure == Measure::Clock ? spent.seconds : spent.working;
}

void thumbnailsArriving(benchmark::State& state, bool pictures, Measure measure)
{
    Shown shown;
    auto* list = shown.view.findChild<ItemList*>();
    for (auto _ : state) {
        shown.put(pictures ? pictureItems(pictureCount) : textItems(pictureCount));
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(0);
        QTimer step;
        QObject::connect(&step, &QTimer::timeout, [&] { bar->setValue(bar->value() + list->viewport()->height()); });
        step.start(30);
        int quiet = 0;
        const TimedApplication::Spent longest = application->longestWhile([&] {
            // Done once at the end and nothing has been under way for a while.
            const bool atEnd = bar->value() >= bar->maximum();
            quiet = atEnd ? quiet + 1 : 0;
            return quiet < 20;
        });
        state.SetIterationTime(measured(longest, measure));
        state.PauseTiming();
        shown.settle();
        shown.put({});
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 16;
}

// Every redraw while scrolling down by a third of a screen at a time, as a wheel does, in
// seconds; thumbnails arrive on the way.
std::vector<TimedApplication::Spent> scrollPaints(QAbstractScrollArea* area)
{
    QScrollBar* bar = area->verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    return application->paintsOf(area->viewport(), [&] {
        while (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + area->viewport()->height() / 3);
            QApplication::processEvents();
        }
    });
}

// The longest redraw is the figure; how many went over a frame tells one slow paint from
// many.
void reportPaints(benchmark::State& state, const std::vector<TimedApplication::Spent>& spent, Measure measure)
{
    std::vector<double> paints;
    for (const TimedApplication::Spent& paint : spent)
        paints.push_back(measured(paint, measure));
    std::sort(paints.begin(), paints.end());
    state.SetIterationTime(paints.back());
    state.counters["budget_ms"] = 16;
    state.counters["over_16ms"] = double(paints.end() - std::upper_bound(paints.begin(), paints.end(), 0.016));
}

void scrollShelf(benchmark::State& state, Measure measure)
{
    Shown shown;
    auto* list = shown.view.findChild<ItemList*>();
    for (auto _ : state) {
        // A third pictures, a third texts, a third links.
        QList<ShelfItem> items = pictureItems(scrolledCount / 3);
        items += textItems(scrolledCount - items.size());
        shown.put(items);
        reportPaints(state, scrollPaints(list), measure);
        state.PauseTiming();
        shown.settle();
        shown.put({});
        state.ResumeTiming();
    }
}

void scrollPlainList(benchmark::State& state)
{
    QListWidget list;
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setUniformItemSizes(true);
    for (int n = 0; n < scrolledCount; ++n)
        list.addItem(textItem(n).name);
    list.resize(220, 300);
    list.show();
    QApplication::processEvents();
    for (auto _ : state)
        reportPaints(state, scrollPaints(&list), Measure::Clock);
}

// 200 file items in a home folder of 50,000 files.
constexpr int redrawnCount = 200;

QList<ShelfItem> presentItems(int count)
{
    QList<ShelfItem> items;
    for (int n = 0; n < count; ++n)
        items.append(BenchItems::file(BenchHome::tree() + QStringLiteral("/t%1/s0/u0/f%2").arg(n / 50).arg(n % 50)));
    return items;
}

// The first redraw of the panel once its items are put: for items whose files are gone it
// starts their searches, which read the home folder on a worker thread meanwhile.
void redrawFileItems(benchmark::State& state, bool gone, Measure measure)
{
    Shown shown;
    auto* list = shown.view.findChild<ItemList*>();
    for (auto _ : state) {
        shown.put(gone ? BenchHome::goneItems(redrawnCount) : presentItems(redrawnCount));
        const std::vector<TimedApplication::Spent> paints = application->paintsOf(list->viewport(), [&] { list->viewport()->repaint(); });
        state.SetIterationTime(measured(paints.front(), measure));
        state.PauseTiming();
        shown.settle();
        shown.put({});
        state.ResumeTiming();
    }
    state.counters["budget_ms"] = 16;
}
}

BENCHMARK_CAPTURE(firstScreen, texts, false)->Name("FirstScreen/500 text and link items")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreen, pictures, true)->Name("FirstScreen/500 kept pictures, thumbnails not made yet")->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreenThumbnails, first, false)->Name("FirstScreenWithThumbnails/500 pictures, first start")->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstScreenThumbnails, second, true)->Name("FirstScreenWithThumbnails/500 pictures, second start, from the desktop's cache")->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailsArriving, texts, false, Measure::Clock)->Name("LongestStall/scrolling 500 text and link items")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailsArriving, pictures, true, Measure::Clock)->Name("LongestStall/scrolling 500 pictures as their thumbnails arrive")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(thumbnailsArriving, picturesWork, true, Measure::OwnWork)->Name("LongestStall/the same, the main thread's own work only")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(scrollPlainList)->Name("LongestScrollPaint/5,000 strings in a plain list")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrollShelf, clock, Measure::Clock)->Name("LongestScrollPaint/5,000 items on the shelf")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scrollShelf, work, Measure::OwnWork)->Name("LongestScrollPaint/the same, the main thread's own work only")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redrawFileItems, present, false, Measure::Clock)->Name("PanelRedraw/200 present files in a 50,000-file home")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redrawFileItems, gone, true, Measure::Clock)->Name("PanelRedraw/200 gone files, their searches starting")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redrawFileItems, presentWork, false, Measure::OwnWork)->Name("PanelRedrawOwnWork/200 present files, the main thread's own work")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redrawFileItems, goneWork, true, Measure::OwnWork)->Name("PanelRedrawOwnWork/200 gone files, the main thread's own work")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    BenchHome::use(home);
    TimedApplication app(argc, argv);
    application = &app;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
