#pragma once

#include "ShelfItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>

#include <functional>
#include <optional>

class Intake;
class Store;

// Makes new files from items (ZIP archives, PDF documents, converted pictures) on a worker
// thread, and puts each file it made on top of the shelf the items were on when it was
// asked for, as a kept copy. One action runs at a time; those asked for meanwhile wait
// their turn, in order.
class ItemActions : public QObject {
    Q_OBJECT

public:
    // Names one action asked for, in the signals about it.
    using Ticket = quint64;

    ItemActions(Store& store, Intake& intake, QObject* parent = nullptr);
    ~ItemActions() override;

    // Each queues the action and gives its ticket, or nothing at once when the items give it
    // nothing to work on; `started` and `finished` follow a ticket.
    std::optional<Ticket> makeZip(const QList<ShelfItem>& items);
    std::optional<Ticket> makePdf(const QList<ShelfItem>& items);
    std::optional<Ticket> convertPictures(const QList<ShelfItem>& items, const QString& format, std::optional<int> maxSide);

    // An action is running or waiting.
    bool busy() const { return running || !waiting.isEmpty(); }
    // The action starts as soon as the event loop turns: no other runs or waits before it.
    bool isFirstInLine(Ticket ticket) const { return !running && !waiting.isEmpty() && waiting.first().ticket == ticket; }
    // Runs `then` on the main thread once no action of any shelf view is running or waiting,
    // at once when none is; for quitting, so that no file is left half made.
    static void whenAllDone(QObject* context, const std::function<void()>& then);
    // Waits until every action asked for has put its files on the shelf; for tests.
    void waitForDone();

signals:
    void started(ItemActions::Ticket ticket);
    // The share of the running action's work done, out of `total`.
    void progressed(qint64 done, qint64 total, ItemActions::Ticket ticket);
    // `made`: how many files were put on the shelf.
    void finished(int made, ItemActions::Ticket ticket);
    // The last action asked for has finished.
    void allDone();

private:
    using Work = std::function<QStringList(const std::function<void(qint64, qint64)>& progress)>;
    struct Job {
        Ticket ticket;
        // The shelf the items were on.
        QUuid shelf;
        Work work;
    };

    QStringList located(const QList<ShelfItem>& items, const std::function<bool(const ShelfItem&)>& wanted);
    std::optional<Ticket> queue(const Work& work);
    void startNext();
    void add(const Job& job, const QStringList& made);

    Store& store;
    Intake& intake;
    QThreadPool pool;
    bool running = false;
    QList<Job> waiting;
    Ticket lastTicket = 0;
};
