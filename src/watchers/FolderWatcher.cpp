/*
 * Finds arrivals by comparing two listings of a folder. start() remembers the names present, a
 * change signal schedules a delayed look(), and look() hands names it has not seen to the intake
 * before the new listing replaces the old. stop() ends the watch and gives back access to the
 * folder; start() and the destructor both go through it.
 */
#include "FolderWatcher.h"

#include "Bookmarks.h"
#include "FileTree.h"
#include "Intake.h"
#include "NativePath.h"
#include "Preferences.h"

#include <QDir>
#include <QTimer>

#include <algorithm>

namespace {
const QStringList unfinishedDownloads = { QStringLiteral(".download"), QStringLiteral(".crdownload"), QStringLiteral(".part") };

bool isUnfinished(const QString& name)
{
    return std::any_of(unfinishedDownloads.cbegin(), unfinishedDownloads.cend(),
        [&](const QString& suffix) { return name.endsWith(suffix, Qt::CaseSensitive); });
}
}

FolderWatcher::FolderWatcher(Intake& intake, QObject* parent)
    : QObject(parent)
    , intake(intake)
{
}

FolderWatcher::~FolderWatcher()
{
    stop();
}

FolderWatcher& FolderWatcher::shared()
{
    static FolderWatcher* watcher = new FolderWatcher(Intake::shared());
    return *watcher;
}

void FolderWatcher::start()
{
    // Starting again must first release the access held for the previous folder, before `folder`
    // and `scoped` are overwritten.
    stop();
    const QByteArray bookmark = Preferences::open().value(Preferences::watchFolderBookmark).toByteArray();
    if (bookmark.isEmpty())
        return;
    const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(bookmark);
    if (!resolved)
        return;
    scoped = Bookmarks::startAccess(resolved->path);
    folder = resolved->path;
    // Listed before the watch begins: a file arriving in between is missing from `known`, so the
    // next look still treats it as new.
    known = list(*folder);
    auto watcher = std::make_unique<QFileSystemWatcher>();
    if (!watcher->addPath(*folder))
        return;
    connect(watcher.get(), &QFileSystemWatcher::directoryChanged, this, &FolderWatcher::changed);
    source = std::move(watcher);
}

void FolderWatcher::stop()
{
    source.reset();
    // Access is given back by path, so this has to come before `folder` is reset.
    if (folder && scoped)
        Bookmarks::stopAccess(*folder);
    folder.reset();
    scoped = false;
}

void FolderWatcher::changed()
{
    if (!folder)
        return;
    // The path is copied, since `folder` may change during the delay. A burst of signals schedules
    // several looks; the later ones find nothing new. Passing `this` as context drops the call if
    // the watcher is destroyed.
    QTimer::singleShot(lookDelayMilliseconds, this, [this, lookedAt = *folder] { look(lookedAt); });
}

void FolderWatcher::look(const QString& lookedAt)
{
    // A look still pending for a folder no longer watched would compare it with another's names.
    if (folder != lookedAt)
        return;
    const QSet<QString> now = list(lookedAt);
    QStringList fresh;
    for (const QString& name : now)
        if (!known.contains(name) && !isUnfinished(name))
            fresh.append(name);
    // Unfinished downloads are remembered too, so only their final name is new.
    known = now;
    if (fresh.isEmpty())
        return;
    QStringList paths;
    for (const QString& name : ordered(fresh))
        paths.append(QDir(lookedAt).filePath(name));
    intake.addFiles(paths);
    emit arrived();
}

QStringList FolderWatcher::ordered(QStringList names)
{
    QList<std::pair<QList<uint>, QString>> keyed;
    keyed.reserve(names.size());
    // Braced initialisers are evaluated left to right, so the key is computed before the name is
    // moved away.
    for (QString& name : names)
        keyed.append({ name.normalized(QString::NormalizationForm_C).toUcs4(), std::move(name) });
    // Pairs compare by key and then by the name itself, so two spellings with the same composed
    // form still get a fixed order.
    std::sort(keyed.begin(), keyed.end());
    QStringList result;
    result.reserve(keyed.size());
    for (auto& [key, name] : keyed)
        result.append(std::move(name));
    return result;
}

QSet<QString> FolderWatcher::list(const QString& folder)
{
    // Read as bytes: a name that is not UTF-8 is left out of a QDir listing.
    QSet<QString> names;
    for (const QByteArray& entry : FileTree::entries(folder))
        if (!entry.startsWith('.'))
            names.insert(NativePath::decode(entry));
    return names;
}
