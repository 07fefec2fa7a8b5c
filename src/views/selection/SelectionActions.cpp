/*
 * Hands the picked items to the item actions and follows each accepted job by its ticket until it
 * finishes. queued() files the job in the asked list; started(), progressed() and finished() look
 * it up there and turn what they are told into messages. Tickets not in that list are ignored,
 * which is how jobs asked for elsewhere stay silent. Copying and removing go straight to the store
 * actions and never make the bar busy.
 */
#include "SelectionActions.h"

#include "Chosen.h"
#include "ItemActions.h"
#include "ResultMessage.h"
#include "Store.h"
#include "StoreActions.h"

#include <QLocale>

SelectionActions::SelectionActions(Store& store, ItemActions& actions, ResultMessage& message, Pasteboard& pasteboard,
    QObject* parent)
    : QObject(parent)
    , store(store)
    , actions(actions)
    , message(message)
    , pasteboard(pasteboard)
{
    connect(&actions, &ItemActions::started, this, &SelectionActions::started);
    connect(&actions, &ItemActions::progressed, this, &SelectionActions::progressed);
    connect(&actions, &ItemActions::finished, this, &SelectionActions::finished);
}

void SelectionActions::zip(const QList<ShelfItem>& chosen)
{
    queued(actions.makeZip(chosen), { QStringLiteral("ZIP"), Units::Bytes });
}

void SelectionActions::pdf(const QList<ShelfItem>& chosen)
{
    queued(actions.makePdf(chosen), { QStringLiteral("PDF"), Units::Files });
}

void SelectionActions::convert(const QList<ShelfItem>& chosen, const SelectionBar::Conversion& conversion)
{
    // Filtered here so that the count kept for the progress message matches the pictures handed
    // over.
    const QList<ShelfItem> pictures = Chosen::pictures(chosen);
    queued(actions.convertPictures(pictures, conversion.format, conversion.maxSide),
        { conversion.name, Units::Pictures, int(pictures.size()) });
}

void SelectionActions::copy(const QList<ShelfItem>& chosen)
{
    StoreActions::copyAll(store, pasteboard, chosen);
}

void SelectionActions::remove(const QList<ShelfItem>& chosen)
{
    StoreActions::removeMany(store, chosen);
}

void SelectionActions::queued(const std::optional<ItemActions::Ticket>& ticket, Asked action)
{
    // Nothing to work on, such as files that can no longer be found.
    if (!ticket) {
        message.done(false, action.name);
        return;
    }
    action.ticket = *ticket;
    // It starts as the event loop turns, unless others run or wait before it.
    action.running = actions.isFirstInLine(*ticket);
    // Appended before the signal, so busy() already answers true in its slots. Only the first job
    // emits it; later ones join a bar that is busy already.
    asked.append(action);
    if (asked.size() == 1)
        emit busyChanged(true);
    if (!action.running)
        message.waiting(waitingNames());
}

void SelectionActions::started(ItemActions::Ticket ticket)
{
    if (Asked* action = find(ticket))
        action->running = true;
}

void SelectionActions::progressed(qint64 done, qint64 total, ItemActions::Ticket ticket)
{
    const Asked* running = find(ticket);
    // Besides foreign tickets, this turns away a total of zero, which the picture count below
    // would divide by.
    if (!running || total <= 0)
        return;
    const QStringList waiting = waitingNames();
    switch (running->units) {
    case Units::Bytes: {
        const QLocale locale;
        message.progress(running->name, locale.formattedDataSize(done, 1, QLocale::DataSizeSIFormat),
            locale.formattedDataSize(total, 1, QLocale::DataSizeSIFormat), waiting);
        break;
    }
    case Units::Files:
        message.progress(running->name, QString::number(done), QString::number(total), waiting);
        break;
    case Units::Pictures: {
        // Finds the picture being worked on from the share done. With 3 pictures and 150 of 300
        // done, 150 * 3 / 300 + 1 gives 2; at 300 it would give 4, so it is capped at 3.
        // Multiplying first keeps the whole-number division from dropping the share to zero.
        const qint64 picture = std::min<qint64>(running->pictures, done * running->pictures / total + 1);
        message.progress(running->name, QString::number(picture), QString::number(running->pictures), waiting);
        break;
    }
    }
}

void SelectionActions::finished(int made, ItemActions::Ticket ticket)
{
    const Asked* action = find(ticket);
    if (!action)
        return;
    // Copied because removing the entry leaves the pointer dangling.
    const QString name = action->name;
    asked.removeIf([ticket](const Asked& one) { return one.ticket == ticket; });
    if (asked.isEmpty())
        emit busyChanged(false);
    // A job that made no file counts as failed.
    message.done(made > 0, name);
}

SelectionActions::Asked* SelectionActions::find(ItemActions::Ticket ticket)
{
    // The pointer returned holds only until the asked list next changes.
    const auto found = std::find_if(asked.begin(), asked.end(), [ticket](const Asked& action) { return action.ticket == ticket; });
    return found == asked.end() ? nullptr : &*found;
}

QStringList SelectionActions::waitingNames() const
{
    QStringList names;
    for (const Asked& action : asked)
        if (!action.running)
            names.append(action.name);
    return names;
}
