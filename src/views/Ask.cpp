/*
 * Describes a pending clearing or deletion as a value and words its question and its action, with
 * a singular form for exactly one item.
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
    // Clearing carries a null id; title() and actionTitle() go by the case alone.
    return Ask(Case::Clear, QUuid(), count);
}

Ask Ask::deleteShelf(const QUuid& id, int count)
{
    return Ask(Case::Delete, id, count);
}

QString Ask::title() const
{
    if (action == Case::Clear)
        return items == 1 ? QStringLiteral("Remove the 1 item on this shelf?")
                          : QStringLiteral("Remove all %1 items on this shelf?").arg(items);
    return items == 1 ? QStringLiteral("Delete this shelf and its 1 item?")
                      : QStringLiteral("Delete this shelf and its %1 items?").arg(items);
}

QString Ask::actionTitle() const
{
    return action == Case::Clear ? QStringLiteral("Remove all") : QStringLiteral("Delete the shelf");
}
