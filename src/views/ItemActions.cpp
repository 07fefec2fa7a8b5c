/*
 * Runs one file-making job at a time on a worker thread and brings its result back to the object's
 * own thread. Each public method picks the paths it can use, reads what it needs from the store,
 * and passes start() a job that holds copies of it all. Progress and the finished files return as
 * queued calls; add() then gives the files to the intake and emits `finished`.
 */
#include "ItemActions.h"

#include "Actions.h"
#include "Intake.h"
#include "Store.h"
#include "StoreActions.h"

#include <QCoreApplication>

namespace {
constexpr double quality = 0.85;

QStringList made(const std::optional<QString>& path)
{
    return path ? QStringList { *path } : QStringList();
}
}

ItemActions::ItemActions(Store& store, Intake& intake, QObject* parent)
    : QObject(parent)
    , store(store)
    , intake(intake)
{
    pool.setMaxThreadCount(1);
}

ItemActions::~ItemActions()
{
    // The job's lambda uses this object, so it has to end before the members go.
    pool.waitForDone();
}

QStringList ItemActions::located(const QList<ShelfItem>& items, const std::function<bool(const ShelfItem&)>& wanted)
{
    QList<ShelfItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept), wanted);
    return StoreActions::urls(store, kept);
}

bool ItemActions::makeZip(const QList<ShelfItem>& items)
{
    const QStringList paths = located(items, [](const ShelfItem& item) { return item.kind == ItemKind::File; });
    if (paths.isEmpty())
        return false;
    const QString name = Actions::zipName(paths, store.shelf().name);
    // Read here rather than in the job, so that the worker never touches the store.
    const QString folder = store.folder();
    return start([paths, name, folder](const auto& progress) { return made(Actions::zip(paths, name, folder, progress)); });
}

bool ItemActions::makePdf(const QList<ShelfItem>& items)
{
    const QStringList paths = located(items, &Actions::canBePages);
    if (paths.isEmpty())
        return false;
    const QString folder = store.folder();
    return start([paths, folder](const auto& progress) { return made(Actions::pdf(paths, folder, progress)); });
}

bool ItemActions::convertPictures(const QList<ShelfItem>& items, const QString& format, std::optional<int> maxSide)
{
    const QStringList paths = located(items, &ShelfItem::isImage);
    if (paths.isEmpty())
        return false;
    const QString folder = store.folder();
    return start([paths, format, maxSide, folder](const auto& progress) {
        QStringList converted;
        for (qsizetype i = 0; i < paths.size(); ++i) {
            // Each picture is one share of the whole.
            const auto share = [&](qint64 done, qint64 total) {
                // With four pictures, the third (i = 2) at 50 of 100 reports 250 of 400.
                if (total > 0)
                    progress(i * total + done, paths.size() * total);
            };
            converted += made(Actions::convert(paths[i], format, maxSide, quality, folder, share));
        }
        return converted;
    });
}

bool ItemActions::start(const Work& work)
{
    if (running)
        return false;
    // Stays set until add() runs, not just until the worker ends, so a new job cannot slip in
    // before the files are on the shelf.
    running = true;
    pool.start([this, work] {
        const auto progress = [this](qint64 done, qint64 total) {
            QMetaObject::invokeMethod(this, [this, done, total] { emit progressed(done, total); }, Qt::QueuedConnection);
        };
        const QStringList files = work(progress);
        // Posted after the job's progress reports, so those are delivered first.
        QMetaObject::invokeMethod(this, [this, files] { add(files); }, Qt::QueuedConnection);
    });
    return true;
}

void ItemActions::add(const QStringList& files)
{
    // Cleared before `finished` goes out, so a slot connected to it may start the next action.
    running = false;
    QList<Store::Kept> kept;
    for (const QString& file : files)
        kept.append(Store::Kept { file, std::nullopt });
    intake.addCopies(kept);
    emit finished(int(files.size()));
}

void ItemActions::waitForDone()
{
    pool.waitForDone();
    // The worker has only posted its call to add(); this delivers it without waiting for the event
    // loop.
    QCoreApplication::sendPostedEvents(this);
}
