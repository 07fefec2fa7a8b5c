#include "ClipboardWatcher.h"

#include "Intake.h"
#include "Pasteboard.h"
#include "TextRules.h"

#include "Preferences.h"

namespace {
bool isWatching()
{
    return Preferences::open().value(Preferences::watchClipboard, false).toBool();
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
            paths.append(url.toLocalFile());
        intake.addFiles(paths);
        return;
    }
    if (const std::optional<QByteArray> png = pasteboard.picture()) {
        intake.addData(*png, QStringLiteral("png"), QStringLiteral("Copied picture"));
        return;
    }
    if (const std::optional<QString> text = pasteboard.text(); text && isShortEnough(*text))
        intake.addText(*text);
}
