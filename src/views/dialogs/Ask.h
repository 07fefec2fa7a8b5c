#pragma once

#include <QCoreApplication>
#include <QString>
#include <QUuid>

// A destructive shelf action waiting for the user's confirmation, with the number of
// items it concerned when the user asked.
class Ask {
    Q_DECLARE_TR_FUNCTIONS(Ask)

public:
    enum class Case { Clear, Delete };

    // Emptying the current shelf.
    static Ask clear(int count);
    // Deleting the shelf `id` with its items.
    static Ask deleteShelf(const QUuid& id, int count);

    Case what() const { return action; }
    const QUuid& id() const { return shelf; }
    int count() const { return items; }

    // The question shown in the confirmation bar.
    QString title() const;
    // The title of the button that carries the action out.
    QString actionTitle() const;

    friend bool operator==(const Ask&, const Ask&) = default;

private:
    Ask(Case action, const QUuid& shelf, int items);

    Case action;
    QUuid shelf;
    int items;
};
