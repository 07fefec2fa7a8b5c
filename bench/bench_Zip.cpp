// A ZIP archive of a 1 GiB folder of mixed files, and of 200 MiB of text, beside `zip -r -q`
// at the same level, with the peak memory of each while it packs and the archives' sizes.
#include "Actions.h"
#include "BenchInTurns.h"
#include "Command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <map>
#include <vector>

namespace {
// Deterministic bytes, quickly: xorshift64.
class Bytes {
public:
    // The added 1 keeps the state from being zero for a seed of 0, which would give nothing but
    // zeros. A seed of 0 starts at 1.
    explicit Bytes(quint64 seed)
        : state(seed * 2654435761u + 1)
    {
    }

    // Each shift and xor maps zero to zero and other values to other values, so a state that
    // starts nonzero stays so.
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }

    // Incompressible, like pictures, video and archives.
    QByteArray noise(qsizetype size)
    {
        // The bytes start unset and are filled eight at a time, so the size must be a multiple of
        // 8. The 5 MiB and 8 MiB asked for here are.
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype at = 0; at + 8 <= size; at += 8) {
            const quint64 value = next();
            std::memcpy(bytes.data() + at, &value, 8);
        }
        return bytes;
    }

    // Words, compressing about as well as documents and source code do.
    QByteArray text(qsizetype size)
    {
        static const std::array<const char*, 16> words { "shelf", "drop", "picture", "the", "archive", "of",
            "item", "folder", "and", "copy", "with", "link", "text", "page", "for", "file" };
        QByteArray bytes;
        bytes.reserve(size + 16);
        while (bytes.size() < size) {
            // One random value makes all the choices for a word, from different bits: the low four
            // pick one of 16 words, the next shifts decide on a line end (about 1 in 11) and a
            // number (about 1 in 5), and the upper 32 bits are that number.
            const quint64 value = next();
            bytes += words[value % words.size()];
            bytes += (value >> 8) % 11 == 0 ? '\n' : ' ';
            if ((value >> 16) % 5 == 0)
                bytes += QByteArray::number(quint32(value >> 32));
        }
        // The last word may run past the size, so the surplus is cut off and the file is exactly
        // as long as asked.
        bytes.truncate(size);
        return bytes;
    }

private:
    quint64 state;
};

// The parent folder must exist already. A short write counts as a failure.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The folders to pack, made once under /tmp and removed when the program ends.
struct Inputs {
    // Must stay the first member: members are initialised in order of declaration, and the paths
    // below are built from it.
    QTemporaryDir root { QStringLiteral("/tmp/dovrel-bench-zip-XXXXXX") };
    // Pictures, video, documents and source code.
    QString folder = root.filePath("Mixed");
    qint64 bytes = 0;
    // Documents only.
    QString text = root.filePath("Text");
    qint64 textBytes = 0;

    Inputs()
    {
        // One generator with a fixed seed feeds all the files in order, so each run packs the same
        // bytes. Reordering the calls below, or changing a count or size, changes the contents of
        // the files made after it.
        Bytes random(7);
        const auto make = [&](const QString& sub, int count, qsizetype size, bool text) {
            make_in(folder, bytes, sub, count, size, text, random);
        };
        // Together the four kinds come to 512 + 300 + 200 + 15.6 MiB, about 1,027 MiB, half of it
        // in four large videos.
        make("videos", 4, qsizetype(128) << 20, false);
        make("photos", 60, 5 << 20, false);
        make("documents", 200, 1 << 20, true);
        make("source", 2000, 8 << 10, true);
        make_in(text, textBytes, "documents", 200, 1 << 20, true, random);
    }

    static void make_in(const QString& folder, qint64& bytes, const QString& sub, int count, qsizetype size, bool text, Bytes& random)
    {
        {
            QDir().mkpath(folder + "/" + sub);
            for (int i = 0; i < count; ++i) {
                const QString name = QStringLiteral("%1/%2/%3 %4.%5").arg(folder, sub, sub).arg(i).arg(text ? "txt" : "bin");
                // Up to 8 MiB a file is built whole. Of the sizes used here only the 128 MiB
                // videos exceed that, and they are written in 16 pieces.
                if (size <= (8 << 20)) {
                    writeFile(name, text ? random.text(size) : random.noise(size));
                } else {
                    // Large files in pieces, never all in memory.
                    QFile file(name);
                    file.open(QIODevice::WriteOnly);
                    for (qsizetype written = 0; written < size; written += 8 << 20)
                        file.write(random.noise(8 << 20));
                }
                bytes += size;
            }
        }
    }

    QString output() const { return root.filePath("out"); }
};

// The first call makes the folders and takes long, so it has to happen outside a timed loop.
const Inputs& inputs()
{
    static const Inputs made;
    return made;
}

// The peer's archive size for each folder, once it has run.
std::map<QString, qint64> peerSizes;

void zipCommand(benchmark::State& state, const QString& folder, qint64 bytes)
{
    const QString archive = inputs().root.filePath("zip-command.zip");
    long peak = 0;
    qint64 size = 0;
    for (auto _ : state) {
        // zip runs inside the root folder and is given only the folder's name, so the archive
        // holds paths such as "Mixed/photos" and not absolute ones.
        const Command::Result result = Command::run({ "zip", "-r", "-q", "-6", archive, QFileInfo(folder).fileName() }, inputs().root.path());
        if (!result.ok)
            state.SkipWithError("zip failed");
        peak = std::max(peak, result.peakKiB);
        size = QFileInfo(archive).size();
        state.PauseTiming();
        // zip updates an archive that already exists, so a left-over one would make the next round
        // a different job. Removing it is not timed.
        QFile::remove(archive);
        state.ResumeTiming();
    }
    // Kept under the folder's path, by which zipActions looks it up to work out its size ratio.
    peerSizes[folder] = size;
    state.counters["peak_MiB"] = double(peak) / 1024;
    state.SetLabel(QString("%1 MiB of files, archive %2 KiB").arg(bytes >> 20).arg(size >> 10).toStdString());
}

void zipActions(benchmark::State& state, const QString& folder, double maxRatio)
{
    const QString items = inputs().output();
    qint64 size = 0;
    // The packing happens in this process, so its own peak is what counts. It is reset here to
    // leave out memory used earlier, such as for making the inputs.
    Command::resetOwnPeak();
    for (auto _ : state) {
        // With no archive the loop is left at once, as the size below can only be read from a
        // finished one.
        const std::optional<QString> archive = Actions::zip({ folder }, QFileInfo(folder).fileName(), items);
        if (!archive) {
            state.SkipWithError("no archive was made");
            break;
        }
        size = QFileInfo(*archive).size();
        state.PauseTiming();
        QDir(items).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["max_ratio"] = maxRatio;
    state.counters["peak_MiB"] = double(Command::ownPeakKiB()) / 1024;
    state.counters["peak_limit_MiB"] = 64;
    state.SetLabel(QString("archive %1 KiB").arg(size >> 10).toStdString());
    // Against the peer's archive, once the peer has run in this program.
    if (peerSizes.count(folder))
        state.counters["size_ratio"] = double(size) / double(peerSizes[folder]);
}

// inputs() is evaluated as an argument, before the timed loop starts, so making the files is never
// part of the result. The same holds for the three below.
void mixedByZip(benchmark::State& state) { zipCommand(state, inputs().folder, inputs().bytes); }
// The ratio asks for a third of the peer's time on mixed files. For text it is 1 / 1.6, or 0.625.
void mixedByActions(benchmark::State& state) { zipActions(state, inputs().folder, 1.0 / 3); }
void textByZip(benchmark::State& state) { zipCommand(state, inputs().text, inputs().textBytes); }
void textByActions(benchmark::State& state) { zipActions(state, inputs().text, 1.0 / 1.6); }
} // namespace

// One round packs the whole folder, and three repetitions give three separate results to compare.
BENCHMARK(mixedByZip)->Name("ZIP of 1 GiB/zip -r -q -6")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(mixedByActions)->Name("ZIP of 1 GiB/Actions::zip")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(textByZip)->Name("ZIP of 200 MiB of text/zip -r -q -6")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(textByActions)->Name("ZIP of 200 MiB of text/Actions::zip")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

int main(int argc, char* argv[])
{
    // The function itself is passed, not its result, so the folders are not made by this line.
    return runBenchmarksInTurns(argc, argv, inputs);
}
