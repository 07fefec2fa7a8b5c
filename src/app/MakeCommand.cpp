/*
 * Carries one `make` call from the given paths to the reply about the shelf. `run` filters the
 * paths, asks the running Dovrel for the shelf's name, has `make` do the work on a second thread,
 * and sends the resulting paths back with `AddMade`. Until that request is answered the made files
 * belong to this process, which deletes them through `discard` when the work is stopped or the
 * files are refused. The calling thread meanwhile only waits, draws progress and watches for
 * Ctrl+C, which reaches it through the flag `interrupted`.
 */
#include "MakeCommand.h"

#include "Actions.h"
#include "Client.h"
#include "FileTree.h"
#include "ItemsFolder.h"
#include "PictureCodec.h"
#include "Store.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {
// What each kind asks of the actions, as the shelf's menus do.
struct Kind {
    QString name;
    // Converting: the picture format and longest side.
    QString format;
    // Empty leaves the size out of the request; only "smaller" sets it, to 1600.
    std::optional<int> maxSide;
    // What the progress line says.
    QString doing;
};

const Kind& kindNamed(const QString& name)
{
    // The table lives as long as the process, so the returned reference stays valid. An unknown
    // name gets the first entry, so callers must pass a known kind.
    static const QList<Kind> kinds {
        { QStringLiteral("zip"), {}, std::nullopt, QStringLiteral("Making the ZIP archive") },
        { QStringLiteral("pdf"), {}, std::nullopt, QStringLiteral("Making the PDF") },
        { QStringLiteral("jpeg"), QStringLiteral("jpeg"), std::nullopt, QStringLiteral("Converting to JPEG") },
        { QStringLiteral("png"), QStringLiteral("png"), std::nullopt, QStringLiteral("Converting to PNG") },
        { QStringLiteral("heic"), QStringLiteral("heic"), std::nullopt, QStringLiteral("Converting to HEIC") },
        { QStringLiteral("smaller"), QStringLiteral("jpeg"), 1600, QStringLiteral("Making smaller pictures") },
    };
    for (const Kind& kind : kinds)
        if (kind.name == name)
            return kind;
    return kinds.first();
}

ShelfItem fileItem(const QString& path)
{
    ShelfItem item;
    item.kind = ItemKind::File;
    item.path = path;
    return item;
}

// Turns "no path" into an empty list, so `run` has one test for nothing made, whichever action
// ran.
QStringList made(const std::optional<QString>& path)
{
    return path ? QStringList { *path } : QStringList();
}

// A signal handler may interrupt the program at any point, so it does no more than set this flag,
// of a type that can be written whole; `make` looks at it between waits.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int)
{
    interrupted = 1;
}

// Ctrl+C asks the work to stop instead of ending the process, for as long as this lives.
class InterruptGuard {
public:
    InterruptGuard()
    {
        // Cleared before the handler is installed, so an interrupt from earlier work does not stop
        // this one.
        interrupted = 0;
        struct sigaction action {};
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previous);
    }
    // Puts back whatever handling was there before, so once the work is over Ctrl+C acts as it
    // did.
    ~InterruptGuard() { sigaction(SIGINT, &previous, nullptr); }
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
    struct sigaction previous {};
};

// The line on a terminal that says how far the work is, rewritten in place.
class ProgressLine {
public:
    explicit ProgressLine(const QString& doing)
        : doing(doing)
        , terminal(::isatty(STDERR_FILENO) == 1)
    {
        // Said at once, since short work may never report a step.
        show(0, 0);
    }
    ~ProgressLine()
    {
        // Goes back to the start of the line and erases it, so what is printed next begins on a
        // clean line. Nothing is written when stderr is not a terminal.
        if (terminal && shown >= 0)
            std::fputs("\r\x1b[K", stderr);
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void show(qint64 done, qint64 total)
    {
        // A total of 0 means it is not known yet and counts as 0 percent. Otherwise 3 of 8 gives
        // 37, rounded down, and the clamp keeps odd pairs of numbers between 0 and 100.
        const int percent = total > 0 ? int(std::clamp<qint64>(done * 100 / total, 0, 100)) : 0;
        if (!terminal || percent == shown)
            return;
        shown = percent;
        std::fputs(QStringLiteral("\r%1… %2%").arg(doing).arg(percent).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }

private:
    QString doing;
    bool terminal;
    // No percentage yet; -1 differs from every real one, so the first 0 is drawn too.
    int shown = -1;
};
}

int MakeCommand::run(const QString& kind, const QStringList& paths)
{
    const QStringList sources = usable(kind, paths);
    if (sources.isEmpty())
        return 1;
    // `usable` keeps or drops each path singly, so a shorter list means some were refused. The
    // rest are still made and added, but the call ends with 1: with three paths and one missing,
    // two are used.
    const bool leftOut = sources.size() != paths.size();
    // Checked before any work starts, so an unsupported format costs no conversion.
    if (kindNamed(kind).format == QLatin1String("heic") && !PictureCodec::canEncode(PictureCodec::Format::Heic))
        return Client::fail(QStringLiteral("This system cannot write HEIC pictures."));
    // Dovrel runs before anything is written into its items folder, whose unused entries it
    // deletes when it starts.
    const Instance::Answer shelf = Client::ask(Request { Request::Command::CurrentShelf, {}, false });
    if (shelf.outcome != Instance::Answer::Served || shelf.reply.exitCode != 0)
        return Client::finish(shelf);
    bool stopped = false;
    // The reply holds the bare shelf name, with no line end, so it can be used as it is for naming
    // the archive.
    const QStringList files = make(kind, sources, QString::fromUtf8(shelf.reply.output), stopped);
    if (stopped) {
        Client::fail(QStringLiteral("Stopped; nothing was made."));
        return stoppedStatus;
    }
    if (files.isEmpty())
        return Client::fail(QStringLiteral("Nothing could be made from these files."));
    const Instance::Answer added = Client::ask(Request { Request::Command::AddMade, files, false });
    // Without an answer the files may be on the shelf already.
    if (added.outcome == Instance::Answer::NotRunning || (added.outcome == Instance::Answer::Served && added.reply.exitCode != 0))
        discard(files);
    const int status = Client::finish(added);
    return leftOut ? 1 : status;
}

QStringList MakeCommand::usable(const QString& kind, const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const ShelfItem item = fileItem(path);
        if (!info.exists())
            Client::fail(QStringLiteral("No such file: ") + path);
        else if (kind == QLatin1String("zip"))
            found.append(path);
        else if (kind == QLatin1String("pdf") && !(info.isFile() && Actions::canBePages(item)))
            Client::fail(QStringLiteral("Neither a picture nor a PDF: ") + path);
        else if (kind != QLatin1String("pdf") && !(info.isFile() && item.isImage()))
            Client::fail(QStringLiteral("Not a picture: ") + path);
        else
            found.append(path);
    }
    return found;
}

QStringList MakeCommand::make(const QString& kind, const QStringList& sources, const QString& shelfName, bool& stopped)
{
    const Kind& wanted = kindNamed(kind);
    const QString folder = Store::itemsFolder();
    // Written while the work reports and read by the waiting thread, hence atomic. They are stored
    // one after the other, so a reader may pair a new total with an old count; that only makes one
    // percentage briefly wrong.
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    const Actions::Progress progress = [&](qint64 doneNow, qint64 totalNow) {
        total = totalNow;
        done = doneNow;
    };
    QStringList files;
    // The thread writes `files` and uses the other locals by reference, so this function must not
    // return, nor read `files`, before the wait below has succeeded.
    const std::unique_ptr<QThread> worker(QThread::create([&] {
        if (kind == QLatin1String("zip"))
            files = made(Actions::zip(sources, Actions::zipName(sources, shelfName), folder, progress));
        else if (kind == QLatin1String("pdf"))
            files = made(Actions::pdf(sources, folder, progress));
        else
            files = Actions::convertAll(sources, wanted.format, wanted.maxSide, folder, progress);
    }));
    {
        const InterruptGuard guard;
        ProgressLine line(wanted.doing);
        worker->start();
        // Wakes ten times a second to redraw the line or pass on Ctrl+C. An interrupt is only a
        // request: the loop goes on until the thread has really ended.
        while (!worker->wait(QDeadlineTimer(100))) {
            if (interrupted)
                worker->requestInterruption();
            else
                line.show(done, total);
        }
        // Ctrl+C counts even if the work had just finished, so files that are already complete are
        // discarded too.
        stopped = interrupted != 0;
    }
    if (!stopped)
        return files;
    discard(files);
    return {};
}

void MakeCommand::discard(const QStringList& made)
{
    const QString folder = Store::itemsFolder();
    // Each made file sits in a folder of its own, and the first part of its path inside the items
    // folder names that: for "a/b.pdf" the entry "a" is removed. Paths that are not in the items
    // folder are passed over.
    for (const QString& file : made)
        if (const std::optional<QString> part = ItemsFolder::ownedPart(file, folder))
            FileTree::removeEntry(folder, QFile::encodeName(part->section(u'/', 0, 0)));
}
