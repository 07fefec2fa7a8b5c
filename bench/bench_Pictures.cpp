// Thumbnails, "Smaller (1600 px)" and a PDF of camera JPEGs, each beside the command-line
// tools that do the same work, run in the same program so the ratios compare.
#include "Actions.h"
#include "BenchInTurns.h"
#include "Command.h"
#include "PictureCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// GLib uses "signals" as a name, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <vips/vips8>
#pragma pop_macro("signals")

#include <benchmark/benchmark.h>

#include <vector>

namespace {
constexpr int photoCount = 30;
// The names of the two PDF benchmarks spell out this 20, so a new count has to be written there
// too.
constexpr int cameraCount = 20;

// Smooth shapes with a fine grain: compresses and decodes like a camera's picture.
vips::VImage cameraLike(int width, int height, int seed)
{
    using vips::VImage;
    // One coarse noise picture per colour band. The seeds seed * 3 + band never meet between bands
    // or pictures: picture 0 takes 0, 1 and 2, picture 1 takes 3, 4 and 5.
    std::vector<VImage> bands;
    for (int band = 0; band < 3; ++band)
        bands.push_back(VImage::gaussnoise(width / 16 + 1, height / 16 + 1,
            VImage::option()->set("sigma", 50)->set("mean", 128)->set("seed", seed * 3 + band)));
    // Enlarging by 16 turns each coarse pixel into a soft patch. The + 1 above makes the result at
    // least as large as the crop: a width of 6000 gives 376 coarse pixels and 6016 after the
    // resize, a height of 3000 gives 188 and 3008.
    const VImage shapes = bands[0].bandjoin({ bands[1], bands[2] }).resize(16).crop(0, 0, width, height);
    // A single band, which libvips adds to all three colour bands alike, so the grain changes
    // brightness, not hue.
    const VImage grain = VImage::gaussnoise(width, height, VImage::option()->set("sigma", 4)->set("mean", 0)->set("seed", seed));
    // The sum can fall below 0 or above 255; the cast clips it to a byte. The copy changes only
    // the colour space tag, not the pixels.
    return (shapes + grain).cast(VIPS_FORMAT_UCHAR).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// The generated pictures, made once under /tmp and removed when the program ends.
struct Inputs {
    QTemporaryDir folder { QStringLiteral("/tmp/dovrel-bench-pictures-XXXXXX") };
    QStringList photos;
    QStringList cameras;
    // The size of img2pdf's document of the cameras' pictures.
    qint64 img2pdfBytes = 0;

    Inputs()
    {
        // Has to come before the first cameraLike, which calls libvips directly; the answer itself
        // is not needed.
        PictureCodec::canEncode(PictureCodec::Format::Jpeg); // starts libvips
        QDir().mkpath(folder.filePath("photos"));
        QDir().mkpath(folder.filePath("cameras"));
        for (int i = 0; i < photoCount; ++i) {
            photos.append(folder.filePath(QStringLiteral("photos/IMG_%1.jpg").arg(1000 + i)));
            cameraLike(6000, 4000, i).jpegsave(photos.last().toUtf8().constData(), vips::VImage::option()->set("Q", 90));
        }
        for (int i = 0; i < cameraCount; ++i) {
            cameras.append(folder.filePath(QStringLiteral("cameras/DSC_%1.jpg").arg(2000 + i)));
            // Seeds from 100 on keep these pictures different from the photos, whose seeds end at
            // 29.
            cameraLike(4000, 3000, 100 + i).jpegsave(cameras.last().toUtf8().constData(), vips::VImage::option()->set("Q", 92));
        }
        const QString reference = folder.filePath("img2pdf-reference.pdf");
        // Made once here, outside the timed loops, only for its size. If img2pdf fails, the size
        // stays 0, which pdfByActions allows for.
        Command::run(QStringList { "img2pdf", "-o", reference } + cameras);
        img2pdfBytes = QFileInfo(reference).size();
    }

    // Gives an empty folder at every call, so no run meets the files of an earlier one. The
    // benchmarks call it before their loops, which keeps the deleting out of the measured time.
    QString output(const QString& name) const
    {
        const QString path = folder.filePath(name);
        QDir(path).removeRecursively();
        QDir().mkpath(path);
        return path;
    }
};

const Inputs& inputs()
{
    static const Inputs made;
    return made;
}

// Runs one command for the whole batch per iteration, so the start of the process is counted once,
// not once per picture.
void runPeer(benchmark::State& state, const QStringList& command)
{
    for (auto _ : state)
        if (!Command::run(command).ok)
            state.SkipWithError(qPrintable(command.first() + " failed"));
}

void thumbnailsByVipsthumbnail(benchmark::State& state)
{
    runPeer(state, QStringList { "vipsthumbnail", "--size", "136", "-o", inputs().output("vipsthumbnail") + "/%s.jpg" } + inputs().photos);
}

// Unlike the vipsthumbnail peer, this starts a process for each photo, and those 30 starts are
// part of its time.
void thumbnailsByImageMagick(benchmark::State& state)
{
    const QString out = inputs().output("convert");
    for (auto _ : state)
        for (const QString& photo : inputs().photos)
            if (!Command::run({ "/usr/bin/convert", photo, "-thumbnail", "136x136", out + "/" + QFileInfo(photo).fileName() }).ok)
                state.SkipWithError("convert failed");
}

// Registered twice with different limits: 1.3 in the group with vipsthumbnail, 0.2 in the group
// with ImageMagick. The decoded picture is only tested for success and then dropped.
void thumbnailsByPictureCodec(benchmark::State& state, double maxRatio)
{
    for (auto _ : state)
        for (const QString& photo : inputs().photos)
            if (!PictureCodec::decode(photo, 136))
                state.SkipWithError("a picture did not decode");
    state.counters["max_ratio"] = maxRatio;
    state.SetLabel(std::to_string(photoCount) + " JPEGs of 6000×4000");
}

void smallerByVipsthumbnail(benchmark::State& state)
{
    runPeer(state, QStringList { "vipsthumbnail", "--size", "1600", "-o", inputs().output("smaller") + "/%s.jpg[Q=85]" } + inputs().photos);
}

// The size 1600 and quality 0.85 match the peer's --size 1600 and Q=85; change them together, or
// the two no longer do the same work.
void smallerByActions(benchmark::State& state)
{
    const QString items = inputs().output("Shelf items");
    for (auto _ : state)
        for (const QString& photo : inputs().photos)
            if (!Actions::convert(photo, "jpeg", 1600, 0.85, items))
                state.SkipWithError("a picture did not convert");
    state.counters["max_ratio"] = 1.3;
}

void pdfByImg2pdf(benchmark::State& state)
{
    runPeer(state, QStringList { "img2pdf", "-o", inputs().output("img2pdf") + "/cameras.pdf" } + inputs().cameras);
    state.SetLabel(std::to_string(inputs().img2pdfBytes / 1024) + " KiB");
}

void pdfByActions(benchmark::State& state)
{
    const QString items = inputs().output("Shelf items");
    qint64 size = 0;
    for (auto _ : state) {
        const std::optional<QString> made = Actions::pdf(inputs().cameras, items);
        if (!made) {
            state.SkipWithError("no PDF was made");
            // Leaves before the empty result is dereferenced below; the size then stays as it was.
            break;
        }
        size = QFileInfo(*made).size();
        // The size is read first, then the document is deleted with the clock stopped, so only
        // making it is timed.
        state.PauseTiming();
        QFile::remove(*made);
        state.ResumeTiming();
    }
    state.counters["max_ratio"] = 1.5;
    // Compares bytes, not the rounded KiB of the label. The lower bound of 1 avoids dividing by
    // zero when there is no reference. A document of 1,040,000 bytes beside one of 1,000,000 gives
    // 1.040, "within"; being over only changes the label and does not fail the benchmark.
    const double sizeRatio = double(size) / double(std::max<qint64>(inputs().img2pdfBytes, 1));
    state.SetLabel(std::to_string(size / 1024) + " KiB, " + QString::number(sizeRatio, 'f', 3).toStdString()
        + "× img2pdf's size (limit 1.05×: " + (sizeRatio <= 1.05 ? "within" : "OVER") + ")");
}
} // namespace

// One iteration handles the whole batch, so each figure is the time for all the pictures, not for
// one. Real time is needed because the peers work in child processes, whose CPU time is not the
// benchmark thread's.
BENCHMARK(thumbnailsByVipsthumbnail)->Name("Thumbnail 136/vipsthumbnail")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK_CAPTURE(thumbnailsByPictureCodec, near, 1.3)->Name("Thumbnail 136/PictureCodec::decode")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(thumbnailsByImageMagick)->Name("Thumbnail 136 against ImageMagick/convert -thumbnail")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK_CAPTURE(thumbnailsByPictureCodec, fast, 0.2)->Name("Thumbnail 136 against ImageMagick/PictureCodec::decode")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(smallerByVipsthumbnail)->Name("Smaller 1600 px/vipsthumbnail --size 1600, Q 85")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(smallerByActions)->Name("Smaller 1600 px/Actions::convert")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(pdfByImg2pdf)->Name("PDF of 20 camera JPEGs/img2pdf")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(pdfByActions)->Name("PDF of 20 camera JPEGs/Actions::pdf")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

int main(int argc, char* argv[])
{
    // Handed over as a function, not called here: the pictures are made at the first call of
    // inputs().
    return runBenchmarksInTurns(argc, argv, inputs);
}
