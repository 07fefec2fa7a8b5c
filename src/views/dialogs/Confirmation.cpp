/*
 * Holds at most one open question and runs the matching store action once it is confirmed. Changes
 * to the question pass through setAsking(), which signals only when the value really differs.
 */
#include "Confirmation.h"

#include "Store.h"

Confirmation::Confirmation(Store& store, QObject* parent)
    : QObject(parent)
    , store(store)
{
}

void Confirmation::ask(const Ask& ask)
{
    setAsking(ask);
}

void Confirmation::askToDelete(const Shelf& shelf)
{
    if (shelf.items.isEmpty()) {
        store.deleteShelf(shelf.id);
        return;
    }
    setAsking(Ask::deleteShelf(shelf.id, int(shelf.items.size())));
}

void Confirmation::perform(const Ask& ask)
{
    if (ask.what() == Ask::Case::Clear)
        store.clear();
    else
        store.deleteShelf(ask.id());
    // Closed last, since `ask` may refer to the stored question that this resets.
    setAsking(std::nullopt);
}

void Confirmation::cancel()
{
    setAsking(std::nullopt);
}

void Confirmation::setAsking(const std::optional<Ask>& ask)
{
    if (ask == question)
        return;
    question = ask;
    emit changed();
}
