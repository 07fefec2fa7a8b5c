#include "ClipboardWatcher.h"

#include "ClipboardReader.h"
#include "Intake.h"
#include "NativePath.h"
#include "Pasteboard.h"
#include "PictureCodec.h"
#include "Preferences.h"
#include "TextRules.h"
#include "ThreadPriority.h"

#include <QFile>
#include <QGuiApplication>

#include <unistd.h>

namespace {
bool isWatching()
{
    return Preferences::open().value(Preferences::watchClipboard, false).toBool();
}

// Puts the file's data on the disk. Done on the worker thread, so that the next save of
// the data file on the main thread, which syncs too, does not wait for a large picture.
void syncToDisk(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        ::fdatasync(file.handle());
}

bool isShortEnough(const QString& text)
{
    return TextRules::prefix(text, ClipboardWatcher::longestText).size() == text.size();
}
}

ClipboardWatcher::ClipboardWatcher(Pasteboard& pasteboard, Intake& intake, QObject* parent)
    : QObject(parent)
    , pasteboard(pasteboard)
    , intake(intake)
    , lastCount(pasteboard.changeCount())
{
    timer.setInterval(intervalMilliseconds);
    connect(&timer, &QTimer::timeout, this, &ClipboardWatcher::check);
    pictures.setMaxThreadCount(1);
}

ClipboardWatcher::~ClipboardWatcher()
{
    pictures.waitForDone();
}

ClipboardWatcher& ClipboardWatcher::shared()
{
    static ClipboardWatcher* watcher = new ClipboardWatcher(Pasteboard::shared(), Intake::shared());
    return *watcher;
}

void ClipboardWatcher::start()
{
    timer.stop();
    lastCount = pasteboard.changeCount();
    timer.start();
}

void ClipboardWatcher::check()
{
    const quint64 count = pasteboard.changeCount();
    if (count == lastCount)
        return;
    // Used up before the setting is read, so switching it on does not take an older copy.
    lastCount = count;
    if (!isWatching() || pasteboard.isSecret())
        return;
    if (const QList<QUrl> urls = pasteboard.fileUrls(); !urls.isEmpty()) {
        QStringList paths;
        for (const QUrl& url : urls)
            paths.append(NativePath::localPath(url));
        intake.addFiles(paths);
        return;
    }
    if (const std::optional<QString> format = pasteboard.pictureFormat()) {
        takePicture(readerOf(*format), pasteboard.text());
        return;
    }
    takeText(pasteboard.text());
}

void ClipboardWatcher::takeText(const std::optional<QString>& text)
{
    if (text && isShortEnough(*text))
        intake.addText(*text);
}

void ClipboardWatcher::takePicture(const Reader& read, const std::optional<QString>& text)
{
    ++picturesTaken;
    pictures.start([this, read, text, folder = intake.itemsFolder()] {
        ThreadPriority::yieldToMainThread();
        std::optional<Store::Kept> kept;
        if (const std::optional<QByteArray> bytes = read())
            if (const std::optional<QByteArray> png = PictureCodec::png(*bytes))
                kept = Intake::keepData(*png, QStringLiteral("png"), QStringLiteral("Copied picture"), folder);
        if (kept)
            syncToDisk(kept->path);
        QMetaObject::invokeMethod(this, [this, kept, text] {
            --picturesTaken;
            if (kept)
                intake.addCopies({ *kept });
            else
                takeText(text);
        }, Qt::QueuedConnection);
    });
}

ClipboardWatcher::Reader ClipboardWatcher::readerOf(const QString& format) const
{
    // Over X11 a large picture comes in many pieces; a connection of its own receives them
    // off the main thread.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return [format] { return ClipboardReader::read(format); };
    return [bytes = pasteboard.bytes(format)] { return bytes; };
}
