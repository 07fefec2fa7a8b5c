/*
 * Runs file-making jobs one after another. A request finds its paths on the caller's thread,
 * captures them by value and joins `waiting`; `startNext` hands the first job to the pool, and its
 * progress and files come back as queued calls. `add` then stores the files and starts the next
 * job. Only the object's own thread touches `running` and `waiting`, so they need no lock.
 */
#include "ItemActions.h"

#include "Actions.h"
#include "Intake.h"
#include "Store.h"
#include "StoreActions.h"

#include <QCoreApplication>
#include <QSet>

#include <memory>

namespace {
// The item actions of every shelf view, which quitting waits for.
QSet<ItemActions*>& everyOne()
{
    static QSet<ItemActions*> all;
    return all;
}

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
    everyOne().insert(this);
}

// The running job posts its results to `this`, so it has to end before the members go. Jobs still
// waiting are never started.
ItemActions::~ItemActions()
{
    everyOne().remove(this);
    pool.waitForDone();
}

QStringList ItemActions::located(const QList<ShelfItem>& items, const std::function<bool(const ShelfItem&)>& wanted)
{
    QList<ShelfItem> kept;
    std::copy_if(items.begin(), items.end(), std::back_inserter(kept), wanted);
    return StoreActions::urls(store, kept);
}

std::optional<ItemActions::Ticket> ItemActions::makeZip(const QList<ShelfItem>& items)
{
    const QStringList paths = located(items, [](const ShelfItem& item) { return item.kind == ItemKind::File; });
    if (paths.isEmpty())
        return std::nullopt;
    const QString name = Actions::zipName(paths, store.shelf().name);
    // Read now and captured, so the worker never touches the store.
    const QString folder = store.folder();
    return queue([paths, name, folder](const auto& progress) { return made(Actions::zip(paths, name, folder, progress)); });
}

std::optional<ItemActions::Ticket> ItemActions::makePdf(const QList<ShelfItem>& items)
{
    const QStringList paths = located(items, &Actions::canBePages);
    if (paths.isEmpty())
        return std::nullopt;
    const QString folder = store.folder();
    return queue([paths, folder](const auto& progress) { return made(Actions::pdf(paths, folder, progress)); });
}

std::optional<ItemActions::Ticket> ItemActions::convertPictures(const QList<ShelfItem>& items, const QString& format, std::optional<int> maxSide)
{
    const QStringList paths = located(items, &ShelfItem::isImage);
    if (paths.isEmpty())
        return std::nullopt;
    const QString folder = store.folder();
    return queue([paths, format, maxSide, folder](const auto& progress) {
        return Actions::convertAll(paths, format, maxSide, folder, progress);
    });
}

std::optional<ItemActions::Ticket> ItemActions::queue(const Work& work)
{
    // The shelf is noted now, so the files go to it even if another is shown when the job ends.
    waiting.append({ ++lastTicket, store.shelf().id, work });
    // Started from the event loop, so the caller has its ticket before `started` names it.
    if (!running)
        QMetaObject::invokeMethod(this, &ItemActions::startNext, Qt::QueuedConnection);
    return lastTicket;
}

void ItemActions::startNext()
{
    // Two requests made before the event loop turns post two starts; the first takes a job and the
    // second ends here.
    if (running)
        return;
    if (waiting.isEmpty()) {
        emit allDone();
        return;
    }
    running = true;
    const Job job = waiting.takeFirst();
    emit started(job.ticket);
    pool.start([this, job] {
        const auto progress = [this, ticket = job.ticket](qint64 done, qint64 total) {
            // Posted to the same object as the result below, so each progress report arrives
            // before `finished`.
            QMetaObject::invokeMethod(this, [this, done, total, ticket] { emit progressed(done, total, ticket); }, Qt::QueuedConnection);
        };
        const QStringList files = job.work(progress);
        QMetaObject::invokeMethod(this, [this, job, files] { add(job, files); }, Qt::QueuedConnection);
    });
}

void ItemActions::add(const Job& job, const QStringList& files)
{
    // Cleared before the signals: a job asked for by a `finished` handler is taken by the direct
    // `startNext` at the end, and the start it posted then finds `running` set.
    running = false;
    QList<Store::Kept> kept;
    for (const QString& file : files)
        kept.append(Store::Kept { file, std::nullopt });
    intake.addCopies(kept, job.shelf);
    emit finished(int(files.size()), job.ticket);
    startNext();
}

void ItemActions::whenAllDone(QObject* context, const std::function<void()>& then)
{
    for (ItemActions* actions : std::as_const(everyOne())) {
        if (!actions->busy())
            continue;
        // Looks at all of them again once this one is done.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(actions, &ItemActions::allDone, context, [connection, context, then] {
            disconnect(*connection);
            whenAllDone(context, then);
        });
        return;
    }
    then();
}

// An idle pool is not enough, since starts and results wait as posted events. Each round delivers
// them: the first may start a job, the next waits for it and delivers its `add`, which starts
// another.
void ItemActions::waitForDone()
{
    while (busy()) {
        pool.waitForDone();
        QCoreApplication::sendPostedEvents(this);
    }
}
