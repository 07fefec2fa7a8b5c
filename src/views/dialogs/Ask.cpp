/*
 * Builds a question about clearing or deleting a shelf and words it for the confirmation bar.
 * Clearing carries a null shelf id, since it concerns the current shelf; a count of one gets a
 * sentence of its own.
 */
#include "Ask.h"

Ask::Ask(Case action, const QUuid& shelf, int items)
    : action(action)
    , shelf(shelf)
    , items(items)
{
}

Ask Ask::clear(int count)
{
    return Ask(Case::Clear, QUuid(), count);
}

Ask Ask::deleteShelf(const QUuid& id, int count)
{
    return Ask(Case::Delete, id, count);
}

QString Ask::title() const
{
    if (action == Case::Clear)
        return items == 1 ? tr("Remove the 1 item on this shelf?") : tr("Remove all %n items on this shelf?", nullptr, items);
    return items == 1 ? tr("Delete this shelf and its 1 item?") : tr("Delete this shelf and its %n items?", nullptr, items);
}

QString Ask::actionTitle() const
{
    return action == Case::Clear ? tr("Remove all") : tr("Delete the shelf");
}
