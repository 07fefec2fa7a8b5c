#pragma once

#include "ShelfItem.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <optional>

class Intake;
class Store;

// Makes new files from items (ZIP archives, PDF documents, converted pictures) on a worker
// thread, and puts each file it made on top of the current shelf as a kept copy. One
// action runs at a time.
class ItemActions : public QObject {
    Q_OBJECT

public:
    ItemActions(Store& store, Intake& intake, QObject* parent = nullptr);
    ~ItemActions() override;

    // Each starts making and returns true, or returns false at once when the items give it
    // nothing to work on or another action is still making its file; `finished` follows a
    // true result.
    bool makeZip(const QList<ShelfItem>& items);
    bool makePdf(const QList<ShelfItem>& items);
    bool convertPictures(const QList<ShelfItem>& items, const QString& format, std::optional<int> maxSide);

    bool busy() const { return running; }
    // Waits for the running action's files and puts them on the shelf; for tests.
    void waitForDone();

signals:
    // The share of the running action's work done, out of `total`.
    void progressed(qint64 done, qint64 total);
    // `made`: how many files were put on the shelf.
    void finished(int made);

private:
    using Work = std::function<QStringList(const std::function<void(qint64, qint64)>& progress)>;

    QStringList located(const QList<ShelfItem>& items, const std::function<bool(const ShelfItem&)>& wanted);
    bool start(const Work& work);
    void add(const QStringList& made);

    Store& store;
    Intake& intake;
    QThreadPool pool;
    bool running = false;
};
