#pragma once

#include "Ask.h"
#include "Shelf.h"

#include <QObject>

#include <optional>

class Store;

// The question a shelf view is waiting to have answered before it clears the shelf or
// deletes one. One per view; the confirmation bar shows it.
class Confirmation : public QObject {
    Q_OBJECT

public:
    explicit Confirmation(Store& store, QObject* parent = nullptr);

    const std::optional<Ask>& asking() const { return question; }
    // Asks `ask`, replacing any earlier question.
    void ask(const Ask& ask);
    // Deletes an empty shelf at once; asks first for a shelf with items.
    void askToDelete(const Shelf& shelf);
    // Carries `ask` out and closes the question. Clearing empties the shelf of whatever
    // it holds now, whatever the count asked about.
    void perform(const Ask& ask);
    // Closes the question; nothing changes.
    void cancel();

signals:
    void changed();

private:
    void setAsking(const std::optional<Ask>& ask);

    Store& store;
    std::optional<Ask> question;
};
