// Row thumbnails of camera JPEGs that carry an EXIF thumbnail, beside vipsthumbnail making
// thumbnails of the same size: the row's box of 34 points at scale 2.
#include "BenchHome.h"
#include "BenchInTurns.h"
#include "CameraJpeg.h"
#include "Command.h"
#include "ThumbCache.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
constexpr int cameraCount = 20;
constexpr int pixels = 68;

// A photograph-like picture of 12 megapixels: gradients and shapes.
QImage photo(int seed)
{
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv(seed * 53 % 360, 200, 90));
    painter.fillRect(image.rect(), sky);
    // The large multipliers scatter the rectangles: with seed 0, i = 1 lands at x = 7919 % 4000 =
    // 3919 and y = 104729 % 3000 = 2729. The painter clips the part beyond the right edge.
    for (int i = 0; i < 400; ++i)
        painter.fillRect(QRect((i * 7919 + seed) % 4000, (i * 104729 + seed) % 3000, 100, 75), QColor::fromHsv(i * 13 % 360, 150, 200));
    return image;
}

// The cameras' pictures, made once under /tmp and removed when the program ends.
struct Inputs {
    QTemporaryDir folder { QStringLiteral("/tmp/dovrel-bench-camera-XXXXXX") };
    QStringList cameras;

    Inputs()
    {
        for (int i = 0; i < cameraCount; ++i) {
            const QImage picture = photo(i);
            cameras.append(folder.filePath(QStringLiteral("DSC_%1.JPG").arg(3000 + i)));
            QFile file(cameras.last());
            // The embedded thumbnail has the picture's 4:3 shape, so ignoring the aspect ratio
            // distorts nothing, and both its sides exceed the 68 pixels asked for later.
            if (!file.open(QIODevice::WriteOnly)
                || !file.write(CameraJpeg::make(picture, picture.scaled(160, 120, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), 1)))
                qFatal("cannot write %s", qPrintable(cameras.last()));
        }
    }

    // Each call empties the folder, so a repetition never finds the results of the one before.
    QString output() const
    {
        const QString path = folder.filePath("vipsthumbnail");
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
};

// The first call makes the pictures. main passes this function as the preparation step, so that
// work falls outside the timings.
const Inputs& inputs()
{
    static const Inputs made;
    return made;
}

void byVipsthumbnail(benchmark::State& state)
{
    // Built before the loop, so clearing the output folder is not timed. One process gets all the
    // pictures and pays its start-up once; %s becomes each input's base name, which keeps the
    // outputs apart.
    const QStringList command = QStringList { "vipsthumbnail", "--size", QString::number(pixels), "-o",
                                    inputs().output() + "/%s.jpg" }
        + inputs().cameras;
    for (auto _ : state)
        if (!Command::run(command).ok)
            state.SkipWithError("vipsthumbnail failed");
}

// Each round starts with no thumbnail cached, so every one is made and written to the cache.
void byThumbCache(benchmark::State& state)
{
    // This resolves inside the temporary home only because main redirected XDG_CACHE_HOME first;
    // without that, the removal below would delete the user's own thumbnails.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails";
    for (auto _ : state) {
        state.PauseTiming();
        QDir(cache).removeRecursively();
        state.ResumeTiming();
        for (const QString& camera : inputs().cameras)
            if (!ThumbCache::produce(camera, pixels, true))
                state.SkipWithError("no thumbnail");
    }
    state.counters["max_ratio"] = 0.1;
}
} // namespace

// With one iteration per repetition, each of the five runs is a separate turn that can be shuffled
// among those of the other benchmark.
BENCHMARK(byVipsthumbnail)->Name("Thumbnail of 20 camera JPEGs, 68 px/vipsthumbnail --size 68")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(byThumbCache)->Name("Thumbnail of 20 camera JPEGs, 68 px/ThumbCache::produce from EXIF")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char* argv[])
{
    // A platform chosen by the caller is kept; otherwise offscreen lets the program run without a
    // display. It must be set before the application is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before app, so the folder is removed only after the application is gone.
    QTemporaryDir home;
    BenchHome::use(home);
    QGuiApplication app(argc, argv);
    return runBenchmarksInTurns(argc, argv, inputs);
}
