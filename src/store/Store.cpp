/*
 * Owns the shelves in memory, their data file and the folder of kept copies. The constructor reads
 * the file, tries to set an unreadable one aside and may delete copies that nothing refers to any
 * more. From then on each change of the model goes through setModel, which announces it and saves:
 * a small model at once, a large one on a worker thread whose result returns through the event
 * loop. Paths handed out by url stay in openFiles, with any access held, until release. Removing
 * items therefore runs in a fixed order: release, then discard, then setModel.
 */
#include "Store.h"

#include "AtomicFile.h"
#include "Bookmarks.h"
#include "DataFile.h"
#include "FileTree.h"
#include "NativePath.h"
#include "SetAsideNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

namespace {
constexpr QFileDevice::Permissions ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;

bool makeOwnerOnlyFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    // mkpath leaves the mode of a folder that already exists alone, so the mode is set each time;
    // failing to set it does not count as failing to make the folder.
    QFile::setPermissions(path, ownerOnlyFolder);
    return true;
}

bool exists(const QByteArray& nativePath)
{
    return ::access(nativePath.constData(), F_OK) == 0;
}

bool exists(const QString& path)
{
    return !path.isEmpty() && exists(NativePath::encode(path));
}

// The kept copy's top entry that a file item inside the items folder uses.
std::optional<QString> topEntryUsedBy(const ShelfItem& item, const QString& folder)
{
    if (item.kind != ItemKind::File)
        return std::nullopt;
    const std::optional<QString> part = ItemsFolder::ownedPart(item.path, folder);
    if (!part)
        return std::nullopt;
    return Store::topEntry(*part);
}

QSet<QString> topEntriesInUse(const ShelfModel& model, const QString& folder, const QSet<QUuid>& leaving = {})
{
    QSet<QString> inUse;
    for (const Shelf& shelf : model.shelves)
        for (const ShelfItem& item : shelf.items)
            if (!leaving.contains(item.id))
                if (const std::optional<QString> entry = topEntryUsedBy(item, folder))
                    inUse.insert(*entry);
    return inUse;
}

// One of QSaveFile's temporaries for the data file `fileName`: that name, a dot and six
// letters. A save killed between writing it and renaming it into place leaves it behind.
bool isSaveTemporary(const QByteArray& name, const QByteArray& fileName)
{
    const auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // For Dovrel.json, 11 bytes long, a match such as Dovrel.json.aBcDeF has 18 bytes and its dot
    // at index 11. The length is tested first, so that index and the last six bytes lie inside the
    // name.
    return !fileName.isEmpty() && name.size() == fileName.size() + 7 && name.startsWith(fileName)
        && name[fileName.size()] == '.' && std::all_of(name.end() - 6, name.end(), isLetter);
}

void removeSaveTemporaries(const QString& file)
{
    const QFileInfo info(file);
    const QByteArray fileName = QFile::encodeName(info.fileName());
    for (const QByteArray& entry : FileTree::entries(info.path()))
        if (isSaveTemporary(entry, fileName))
            FileTree::removeFile(info.path(), entry);
}

const ShelfItem* itemWithId(const ShelfModel& model, const QUuid& id)
{
    for (const Shelf& shelf : model.shelves)
        for (const ShelfItem& item : shelf.items)
            if (item.id == id)
                return &item;
    return nullptr;
}

// A save writes through a link to its target; a link into a folder that is gone could hold
// no save at all, so a plain file takes its place.
void replaceLinkToNowhere(const QString& file)
{
    const QFileInfo info(file);
    if (info.isSymLink() && !info.exists() && !QFileInfo(info.symLinkTarget()).dir().exists())
        QFile::remove(file);
}

qsizetype itemCount(const ShelfModel& model)
{
    qsizetype count = 0;
    for (const Shelf& shelf : model.shelves)
        count += shelf.items.size();
    return count;
}

bool isDefaultFile(const QString& file)
{
    const std::optional<QString> standard = Store::defaultFile();
    return standard && QDir::cleanPath(*standard) == QDir::cleanPath(file);
}
}

Store::Store(std::optional<QString> file, std::optional<QString> folder, std::optional<bool> emptyUnpinned, QObject* parent)
    : QObject(parent)
    , dataFile(std::move(file))
    , itemsPath(folder.value_or(itemsFolder()))
{
    searches.setMaxThreadCount(1);
    saves.setMaxThreadCount(1);
    // The application runs once, so no save is under way here: a temporary is a killed save's.
    if (dataFile)
        removeSaveTemporaries(*dataFile);
    Loaded loaded = read(dataFile);
    switch (loaded.outcome) {
    case Loaded::Model:
        loaded.model = droppingMissingCopies(loaded.model, itemsPath);
        if (emptyUnpinned.value_or(true)) {
            for (Shelf& shelf : loaded.model.shelves)
                if (!shelf.pinned)
                    shelf.items.clear();
            loaded.model.ensureOne();
        }
        current = loaded.model;
        // A store on another data file shares the default items folder only to read it.
        if (dataFile && (folder || isDefaultFile(*dataFile)))
            untidied = tidy(itemsPath, current, setAsideText(*dataFile, itemsPath));
        break;
    case Loaded::Unreadable:
        setAsidePath = loaded.movedTo;
        // An unreadable file that could not be moved aside still stands at its path; blocked keeps
        // save from replacing it.
        blocked = !loaded.movedTo.has_value();
        break;
    case Loaded::Nothing:
        break;
    }
    // A data file that cannot be replaced (a read-only folder) is told from the start,
    // before the first change is lost.
    failed = dataFile && !blocked && ::access(NativePath::encode(QFileInfo(*dataFile).path()).constData(), W_OK) != 0
        && errno != ENOENT;
}

Store::~Store()
{
    // Both workers use this object, so they must end before its members go. A save is finished,
    // since it holds changes not yet on disk; searches not started are dropped and a running one
    // is waited for.
    finishSaves();
    searches.clear();
    searches.waitForDone();
}

Store& Store::shared()
{
    // Never deleted, so the destructor does not run at exit; finishSaves on aboutToQuit is what
    // completes a background save.
    static Store* store = [] {
        auto* made = new Store(defaultFile());
        if (QCoreApplication* application = QCoreApplication::instance())
            connect(application, &QCoreApplication::aboutToQuit, made, &Store::finishSaves);
        return made;
    }();
    return *store;
}

std::optional<QString> Store::dataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return std::nullopt;
    return base + QStringLiteral("/Dovrel");
}

std::optional<QString> Store::defaultFile()
{
    const std::optional<QString> folder = dataFolder();
    if (!folder)
        return std::nullopt;
    makeOwnerOnlyFolder(*folder);
    return *folder + QStringLiteral("/Dovrel.json");
}

QString Store::itemsFolder()
{
    static const QString folder = [] {
        const QString path = dataFolder().value_or(QDir::tempPath() + QStringLiteral("/Dovrel")) + QStringLiteral("/Shelf items");
        makeOwnerOnlyFolder(path);
        return path;
    }();
    return folder;
}

std::optional<QString> Store::putAside(const QString& file, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString stamp = QLocale::c().toString(now.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString stem = info.dir().filePath(info.completeBaseName() + QStringLiteral(".unreadable-") + stamp);
    QString candidate = stem + QStringLiteral(".json");
    // A link to nowhere does not exist for QFileInfo::exists, hence the second test. A second file
    // set aside in the same second ends in -2.json, the next in -3.json.
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = stem + QStringLiteral("-%1.json").arg(n);
    if (!QFile::rename(file, candidate))
        return std::nullopt;
    return candidate;
}

Store::Loaded Store::read(const std::optional<QString>& file)
{
    Loaded loaded;
    if (!file)
        return loaded;
    // A link to a file not made yet is a first launch too; the save makes the file.
    const QFileInfo info(*file);
    if (!info.exists())
        return loaded;
    // Set ahead of the checks, so each early return below reports an unreadable file; without
    // movedTo the constructor then blocks saving.
    loaded.outcome = Loaded::Unreadable;
    // A folder, a pipe or a device is not a data file and must never be read from or replaced.
    if (!info.isFile())
        return loaded;
    // Far beyond any shelf's file; decoding it would take many times its size in memory.
    if (info.size() > DataFile::sizeLimit) {
        loaded.movedTo = putAside(*file, QDateTime::currentDateTime());
        return loaded;
    }
    QFile input(*file);
    if (!input.open(QIODevice::ReadOnly))
        return loaded;
    // Read with the room the decoder needs after the end, so it decodes in place.
    QByteArray bytes;
    bytes.reserve(info.size() + DataFile::readPadding);
    bytes.resize(info.size());
    // The size was taken before opening, so the file may have changed since: a shorter read trims
    // the buffer, and readAll adds what lies beyond. A count of -1 is raised to 0 only to keep
    // resize valid; the test below still sees it.
    const qint64 count = input.read(bytes.data(), bytes.size());
    bytes.resize(std::max<qint64>(count, 0));
    bytes += input.readAll();
    if (count < 0 || input.error() != QFileDevice::NoError)
        return loaded;
    input.close();
    if (std::optional<ShelfModel> model = DataFile::read(bytes)) {
        loaded.outcome = Loaded::Model;
        loaded.model = std::move(*model);
    } else {
        loaded.movedTo = putAside(*file, QDateTime::currentDateTime());
    }
    return loaded;
}

void Store::setModel(const ShelfModel& model)
{
    const bool different = !(model == current);
    current = model;
    emit changed();
    if (different)
        save();
}

void Store::save()
{
    if (!dataFile || blocked)
        return;
    // Changes made during a background save are not queued one by one: however many come, one more
    // save follows and writes what current holds then. Writing here instead would let two saves
    // use encodedItems and the data file at once.
    if (saving) {
        saveAgain = true;
        return;
    }
    if (itemCount(current) < backgroundSaveItems) {
        record(write(current));
        return;
    }
    saving = true;
    // The worker gets its own copy of the model, since current may change meanwhile. The
    // generation marks which save a report belongs to, in case finishSaves has dealt with that
    // save before the report arrives.
    saves.start([this, model = current, generation = ++saveGeneration] {
        backgroundWritten = write(model);
        QMetaObject::invokeMethod(this, [this, generation] { savedInBackground(generation); }, Qt::QueuedConnection);
    });
}

// Three outcomes: true or false for a write that succeeded or failed, and nothing when the model
// could not be encoded, in which case record leaves the failed flag as it was.
std::optional<bool> Store::write(const ShelfModel& model)
{
    const std::optional<QByteArray> bytes = DataFile::write(model, &encodedItems);
    if (!bytes)
        return std::nullopt;
    replaceLinkToNowhere(*dataFile);
    return AtomicFile::write(*dataFile, *bytes, ownerOnlyFile);
}

void Store::record(const std::optional<bool>& written)
{
    if (written)
        setSaveFailed(!*written);
}

// Suppose finishSaves took save 3: saving is false and the queued report of 3 is ignored. If save
// 4 has started since, saving is true again, but 3 differs from saveGeneration and the report is
// ignored too.
void Store::savedInBackground(quint64 generation)
{
    // A save that finishSaves already took, or an older one's late report.
    if (!saving || generation != saveGeneration)
        return;
    saving = false;
    record(backgroundWritten);
    if (saveAgain) {
        saveAgain = false;
        save();
    }
}

void Store::finishSaves()
{
    // The report is handled here rather than through the event loop, which may no longer run. It
    // can start another save through saveAgain, so the loop goes on until none is under way.
    while (saving) {
        saves.waitForDone();
        savedInBackground(saveGeneration);
    }
}

void Store::setSaveFailed(bool value)
{
    if (failed == value)
        return;
    failed = value;
    emit changed();
}

void Store::setTidyRefused(FileTree::Refusal refusal)
{
    if (untidied == refusal)
        return;
    untidied = refusal;
    emit changed();
}

void Store::hideNotice()
{
    if (hidden)
        return;
    hidden = true;
    emit changed();
}

void Store::beginLoading(int count)
{
    if (count <= 0)
        return;
    intakes += count;
    emit changed();
}

void Store::endLoading(int count)
{
    const int lowered = std::max(intakes - std::max(count, 0), 0);
    if (lowered == intakes)
        return;
    intakes = lowered;
    emit changed();
}

std::optional<QString> Store::notice() const
{
    // One notice at a time: the file set aside comes first, then changes that cannot be saved,
    // then copies left undeleted.
    if (setAsidePath)
        return tr("Your earlier shelves could not be opened. A copy was kept as “%1”, so nothing in it is lost.")
            .arg(QFileInfo(*setAsidePath).fileName());
    if (std::optional<QString> text = unsaved())
        return text;
    return notTidied();
}

std::optional<QString> Store::unsaved() const
{
    if (blocked)
        return tr("Changes can't be saved right now. Your earlier shelves could not be read, so they are left exactly as they were.");
    if (failed)
        return tr("Changes can't be saved right now. Check that there is free space on this device.");
    return std::nullopt;
}

std::optional<QString> Store::notTidied() const
{
    const QString folder = QDir::toNativeSeparators(itemsPath);
    switch (untidied) {
    case FileTree::Refusal::None:
        break;
    case FileTree::Refusal::Link:
        return tr("Copies Dovrel no longer needs were not deleted: its folder “%1” is a link to another folder, so Dovrel "
                  "deletes nothing there and your files in it stay as they are.")
            .arg(folder);
    case FileTree::Refusal::Mount:
        return tr("Copies Dovrel no longer needs were not deleted: another drive or folder is mounted in its folder “%1”, "
                  "so Dovrel deletes nothing there and your files in it stay as they are.")
            .arg(folder);
    }
    return std::nullopt;
}

Shelf Store::shelf() const
{
    static const Shelf none;
    if (current.shelves.isEmpty())
        return none;
    return current.shelves[current.currentIndex()];
}

// The path an item's file has now. A path given out before is reused while it exists; otherwise
// its access is released and the file looked for afresh. A bookmark that needs a search gives
// nothing for now: the search fills openFiles if it finds the file, and a later call answers from
// there.
std::optional<QString> Store::url(const ShelfItem& item)
{
    if (item.kind != ItemKind::File)
        return std::nullopt;
    if (const auto entry = openFiles.constFind(item.id); entry != openFiles.cend()) {
        if (exists(entry->nativePath))
            return entry->path;
        release(item.id);
    }
    Bookmarks::Quick quick;
    if (item.bookmark) {
        quick = Bookmarks::resolveQuickly(*item.bookmark);
        if (quick.needsSearch) {
            startSearch(item);
            return std::nullopt;
        }
    }
    return open(item, quick.resolved);
}

std::optional<QString> Store::open(const ShelfItem& item, const std::optional<Bookmarks::Resolved>& resolved)
{
    const std::optional<Found> found = find(item, resolved);
    if (!found)
        return std::nullopt;
    openFiles.insert(item.id, Opened { found->path, NativePath::encode(found->path), found->scoped });
    refreshIfMoved(item, *found);
    return found->path;
}

void Store::startSearch(const ShelfItem& item)
{
    // One search per item at a time, however often url is asked. The caller must have checked that
    // the item has a bookmark, as it is dereferenced below.
    if (searching.contains(item.id))
        return;
    searching.insert(item.id);
    // Id and bookmark are copied because the item may be gone by the time the worker runs; the
    // result goes back to this object's thread, where openFiles and current are used.
    searches.start([this, id = item.id, bookmark = *item.bookmark] {
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(bookmark);
        QMetaObject::invokeMethod(this, [this, id, bookmark, resolved] { searched(id, bookmark, resolved); }, Qt::QueuedConnection);
    });
}

void Store::searched(const QUuid& id, const QByteArray& bookmark, const std::optional<Bookmarks::Resolved>& resolved)
{
    searching.remove(id);
    // The item may have gone, moved on or been found another way while the search ran.
    const ShelfItem* item = itemWithId(current, id);
    if (item && item->bookmark == bookmark && !openFiles.contains(id))
        open(*item, resolved);
}

// Tries three places in turn: where the bookmark points, the path on record, and the same part of
// the present items folder. Only a path that exists is returned, and access started for a
// bookmark's missing file is ended again.
std::optional<Store::Found> Store::find(const ShelfItem& item, const std::optional<Bookmarks::Resolved>& resolved) const
{
    if (resolved) {
        const bool scoped = Bookmarks::startAccess(resolved->path);
        if (exists(resolved->path))
            return Found { resolved->path, scoped, resolved->stale };
        if (scoped)
            Bookmarks::stopAccess(resolved->path);
    }
    if (exists(item.path))
        return Found { item.path, Bookmarks::startAccess(item.path), false };
    // Kept copies are found in the items folder even when it has moved since.
    if (const std::optional<QString> part = ItemsFolder::ownedPart(item.path, itemsPath)) {
        // A recorded path ending in /Dovrel/Shelf items/, a UUID and a.txt gives the part
        // UUID/a.txt, looked up under itemsPath even when the folders above differ.
        const QString inFolder = itemsPath + u'/' + *part;
        if (exists(inFolder))
            return Found { inFolder, false, false };
    }
    return std::nullopt;
}

void Store::refreshIfMoved(const ShelfItem& item, const Found& found)
{
    // Nothing to do for an unmoved item with a bookmark. An unmoved item without one is updated
    // only if a bookmark could be made; a moved or stale one is passed to relocate in any case,
    // even without a bookmark.
    const bool samePlace = !found.stale && ItemsFolder::comparablePath(found.path) == ItemsFolder::comparablePath(item.path);
    if (samePlace && item.bookmark)
        return;
    const std::optional<QByteArray> bookmark = Bookmarks::make(found.path);
    if (samePlace && !bookmark)
        return;
    // Views look items up while they draw; the model changes only after that.
    QTimer::singleShot(0, this, [this, id = item.id, path = found.path, bookmark] {
        // Copied when the timer fires, not when it is set, so changes made in between are kept.
        ShelfModel moved = current;
        if (moved.relocate(id, path, bookmark))
            setModel(moved);
    });
}

void Store::release(const QUuid& id)
{
    const auto entry = openFiles.constFind(id);
    if (entry == openFiles.cend())
        return;
    const Opened opened = *entry;
    openFiles.erase(entry);
    if (opened.scoped)
        Bookmarks::stopAccess(opened.path);
}

ShelfModel Store::droppingMissingCopies(const ShelfModel& model, const QString& folder)
{
    // With the whole folder absent each kept copy would look missing and its item could be
    // dropped, so the model is returned as it is.
    if (!QFileInfo(folder).isDir())
        return model;
    ShelfModel kept = model;
    for (Shelf& shelf : kept.shelves)
        shelf.items.removeIf([&](const ShelfItem& item) {
            if (item.kind != ItemKind::File)
                return false;
            const std::optional<QString> part = ItemsFolder::ownedPart(item.path, folder);
            return part && !exists(folder + u'/' + *part) && !exists(item.path);
        });
    return kept;
}

bool Store::isTemporary(const QString& path)
{
    // The session's runtime folder and the document portal's files (/run/user/<uid>/doc/)
    // vanish at logout or when the sending program closes.
    static const QRegularExpression portal(QStringLiteral("^/run/user/[0-9]+/doc/"));
    const QString p = ItemsFolder::comparablePath(path);
    for (const QString& folder : { QDir::tempPath(), qEnvironmentVariable("XDG_RUNTIME_DIR") }) {
        QString temporary = ItemsFolder::comparablePath(folder);
        // The slash keeps /tmpfiles/a from passing as something inside /tmp.
        if (!temporary.endsWith(u'/'))
            temporary += u'/';
        // An unset XDG_RUNTIME_DIR ends up as a bare slash here, which would make each absolute
        // path temporary.
        if (temporary != QLatin1String("/") && p.startsWith(temporary))
            return true;
    }
    if (p.startsWith(QLatin1String("/var/folders/")) || portal.match(p).hasMatch())
        return true;
    for (const QString& piece : p.split(u'/', Qt::SkipEmptyParts))
        if (piece == QLatin1String("TemporaryItems") || piece.startsWith(QLatin1String("NSIRD_")))
            return true;
    return false;
}

// Deletes the kept copies of items about to leave. It may run while current still holds them,
// because the set of leaving ids takes them out of the count; a copy that a remaining item also
// uses stays. Items that are not kept copies are passed over.
void Store::discard(const QList<ShelfItem>& items)
{
    QSet<QUuid> leaving;
    for (const ShelfItem& item : items)
        leaving.insert(item.id);
    QSet<QString> keep = topEntriesInUse(current, itemsPath, leaving);
    for (const ShelfItem& item : items) {
        const std::optional<QString> entry = topEntryUsedBy(item, itemsPath);
        if (!entry || keep.contains(*entry))
            continue;
        // Two leaving items can share one entry; noting it here handles it once.
        keep.insert(*entry);
        const QByteArray name = NativePath::encode(*entry);
        if (const FileTree::Refusal refused = FileTree::refusal(itemsPath, name); refused != FileTree::Refusal::None)
            setTidyRefused(refused);
        else
            FileTree::removeEntry(itemsPath, name);
    }
}

// Access ends before the copy is deleted, and the model changes last, when setModel announces and
// saves the result.
void Store::remove(const ShelfItem& item)
{
    release(item.id);
    discard({ item });
    ShelfModel without = current;
    without.remove(item.id);
    setModel(without);
}

void Store::releaseAndDiscard(const QList<ShelfItem>& items)
{
    for (const ShelfItem& item : items)
        release(item.id);
    discard(items);
}

void Store::clear()
{
    releaseAndDiscard(shelf().items);
    ShelfModel cleared = current;
    // The model may have no shelf, the case shelf() answers with an empty one, so ensureOne comes
    // before the index.
    cleared.ensureOne();
    cleared.shelves[cleared.currentIndex()].items.clear();
    setModel(cleared);
}

void Store::deleteShelf(const QUuid& id)
{
    QList<ShelfItem> items;
    for (const Shelf& shelf : current.shelves)
        if (shelf.id == id)
            items += shelf.items;
    releaseAndDiscard(items);
    ShelfModel without = current;
    without.deleteShelf(id);
    setModel(without);
}

FileTree::Refusal Store::tidy(const QString& folder, const ShelfModel& keeping, const QString& protecting)
{
    if (const FileTree::Refusal refused = FileTree::refusal(folder); refused != FileTree::Refusal::None)
        return refused;
    const QSet<QString> inUse = topEntriesInUse(keeping, folder);
    QList<QByteArray> leaving;
    for (const QByteArray& entry : FileTree::entries(folder)) {
        const QString name = NativePath::decode(entry);
        // An unreadable data file that was set aside may still refer to it.
        const bool mentioned = !protecting.isEmpty() && protecting.contains(name);
        // The protected names are one text, so a name that is merely part of a longer one counts
        // as mentioned, which errs towards keeping: the entry a.txt stays when data.txt is listed.
        if (!inUse.contains(name) && !mentioned)
            leaving.append(entry);
    }
    // A mount anywhere in what would go stops all of it, so the folder is left as it was.
    for (const QByteArray& entry : leaving)
        if (const FileTree::Refusal refused = FileTree::refusal(folder, entry); refused != FileTree::Refusal::None)
            return refused;
    for (const QByteArray& entry : leaving)
        FileTree::removeEntry(folder, entry);
    return FileTree::Refusal::None;
}

QString Store::setAsideText(const QString& file, const QString& folder)
{
    const QFileInfo info(file);
    const QString prefix = info.completeBaseName() + QStringLiteral(".unreadable-");
    const QDir dataFolder = info.dir();
    QSet<QString> entries;
    for (const QByteArray& entry : FileTree::entries(folder))
        entries.insert(NativePath::decode(entry));
    // Nothing to protect: the set-aside files are not read, nor is an empty result remembered.
    if (entries.isEmpty())
        return {};
    QStringList names;
    // A memo's name has one more dot in front than the file it belongs to, so the prefix passes it
    // over even though hidden files are listed.
    for (const QString& name : dataFolder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (name.startsWith(prefix))
            names += SetAsideNames::mentioned(dataFolder.filePath(name), entries);
    // The line break keeps the end of one name and the start of the next from reading as a third.
    return names.join(u'\n');
}

QString Store::topEntry(const QString& part)
{
    // For UUID/a.txt this is the UUID folder, for a lone a.txt the name itself: what discard and
    // tidy delete as a whole.
    const QList<QString> pieces = part.split(u'/', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? part : pieces.first();
}

void Store::expireOld(double hours)
{
    expireOld(hours, Date::now());
}

void Store::expireOld(double hours, Date now)
{
    ShelfModel copy = current;
    // The copy is used just for the list of old items that expire returns. Each then goes through
    // remove, so its access is released and its kept copy handled as in any other removal.
    for (const ShelfItem& item : copy.expire(hours, now))
        remove(item);
}
