#pragma once

#include "Bookmarks.h"
#include "EncodedItems.h"
#include "FileTree.h"
#include "ItemsFolder.h"
#include "ShelfModel.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

// The single owner of the document, its data file and the items folder. Every change is
// made on a copy of `model()` and assigned back with `setModel`, which saves it at once.
class Store : public QObject {
    Q_OBJECT

public:
    // The outcome of reading the data file.
    struct Loaded {
        enum Case { Model, Unreadable, Nothing };
        Case outcome = Nothing;
        ShelfModel model;
        // For Unreadable: where the file was moved, absent when it stayed in place.
        std::optional<QString> movedTo;
    };

    using Kept = ItemsFolder::Kept;

    // An item's file as found in this run, and whether access to it is held.
    struct Opened {
        QString path;
        // Encoded once, so that looking the item up again costs one check of the file.
        QByteArray nativePath;
        bool scoped = false;
    };

    // `folder` absent means the default items folder; `emptyUnpinned` absent means true.
    explicit Store(std::optional<QString> file, std::optional<QString> folder = std::nullopt,
        std::optional<bool> emptyUnpinned = std::nullopt, QObject* parent = nullptr);
    // Waits for a search under way; searches not yet begun are dropped. Saves are finished.
    ~Store() override;

    // The store of the running program, on the default data file; made on first use.
    static Store& shared();
    // Dovrel.json in the user's data folder, which is made owner-only; absent without one.
    static std::optional<QString> defaultFile();
    // The folder holding the data file and the items folder.
    static std::optional<QString> dataFolder();
    // The default items folder, "Shelf items" beside the data file.
    static QString itemsFolder();
    // Moves an unreadable data file aside and returns its new path, or nothing.
    static std::optional<QString> putAside(const QString& file, const QDateTime& now);
    // Reads and decodes `file`, moving it aside when it cannot be decoded.
    static Loaded read(const std::optional<QString>& file);

    const ShelfModel& model() const { return current; }
    // Replaces the document, tells observers, and saves when it differs from the old one.
    // Large documents are saved on a worker thread, one save at a time; changes made while
    // one runs are saved together when it ends, so the last document always reaches the file.
    void setModel(const ShelfModel& model);
    // Waits until every change is in the data file (or its save failed); for quitting.
    void finishSaves();
    // Whether a save is under way on the worker.
    bool saveRunning() const { return saving; }
    // From this many items on, saves run on the worker: encoding and writing them takes
    // longer than a frame.
    static constexpr qsizetype backgroundSaveItems = 20000;

    const std::optional<QString>& file() const { return dataFile; }
    const QString& folder() const { return itemsPath; }
    const std::optional<QString>& setAside() const { return setAsidePath; }
    bool saveBlocked() const { return blocked; }
    bool saveFailed() const { return failed; }
    bool noticeHidden() const { return hidden; }
    // Why copies the program no longer needs were left in the items folder: it is a link
    // or holds a mount, so nothing in it was deleted. None while tidying goes ahead.
    FileTree::Refusal tidyRefused() const { return untidied; }
    void hideNotice();
    int loading() const { return intakes; }
    // Raises `loading` by `count` loads at once, with one notice.
    void beginLoading(int count = 1);
    // Lowers `loading` by `count` loads, never below zero.
    void endLoading(int count = 1);
    // The save notice's text, absent when there is nothing to tell.
    std::optional<QString> notice() const;
    // The notice's text for why the document in memory is not in the data file (a failed
    // or blocked save); absent while every change is saved.
    std::optional<QString> unsaved() const;
    // The notice's text for why the items folder was not tidied; absent when it was.
    std::optional<QString> notTidied() const;

    // The current shelf.
    Shelf shelf() const;
    // Where a file item's file is now, found through its bookmark, its path or the items
    // folder; nothing for text and links and for files that cannot be found. When the
    // file has moved, the item's path, name and bookmark follow it in a later event.
    // A file that only a search can find is looked for on a worker thread: until that
    // search ends the item has no file, and a find then changes the model.
    std::optional<QString> url(const ShelfItem& item);
    // Forgets the item's found file and gives up access to it.
    void release(const QUuid& id);
    // The files found so far in this run, by item.
    const QHash<QUuid, Opened>& opened() const { return openFiles; }
    // `model` without the kept copies whose files are gone; unchanged when `folder` is missing.
    static ShelfModel droppingMissingCopies(const ShelfModel& model, const QString& folder);
    // Whether `path` lies where the system or the program that handed it over will soon delete it.
    static bool isTemporary(const QString& path);

    // Deletes the kept copies of `items` that no other item in the model uses; the
    // model itself is not changed. Nothing outside the items folder is ever touched.
    void discard(const QList<ShelfItem>& items);
    // Removes one item: releases it, discards its copy, and saves the model without it.
    void remove(const ShelfItem& item);
    // Empties the current shelf, keeping its name and pinned state.
    void clear();
    void deleteShelf(const QUuid& id);
    // Deletes every entry of `folder` that no item of `keeping` uses and whose name
    // `protecting` does not mention. Nothing at all when the folder is a link, is mounted
    // where it is, or one of those entries holds a mount: then says which.
    static FileTree::Refusal tidy(const QString& folder, const ShelfModel& keeping, const QString& protecting);
    // The entries of `folder` that data files set aside as unreadable next to `file`
    // mention, one per line.
    static QString setAsideText(const QString& file, const QString& folder);
    // The first component of an items-folder part: the kept copy's UUID folder.
    static QString topEntry(const QString& part);

    // Removes the items of unpinned shelves that are older than `hours`, one by one.
    void expireOld(double hours);
    void expireOld(double hours, Date now);

signals:
    // Any published field changed: the model, saveFailed, tidyRefused, noticeHidden or loading.
    void changed();

private:
    struct Found {
        QString path;
        bool scoped = false;
        bool stale = false;
    };

    void save();
    // Encodes and writes `model`; nothing when it cannot be encoded, else whether it was
    // written. Never runs on two threads at once, as `encodedItems` is its own.
    std::optional<bool> write(const ShelfModel& model);
    void record(const std::optional<bool>& written);
    void savedInBackground(quint64 generation);
    void setSaveFailed(bool value);
    void setTidyRefused(FileTree::Refusal refusal);
    std::optional<Found> find(const ShelfItem& item, const std::optional<Bookmarks::Resolved>& resolved) const;
    // Finds the item's file from what its bookmark gave and records it as opened.
    std::optional<QString> open(const ShelfItem& item, const std::optional<Bookmarks::Resolved>& resolved);
    void startSearch(const ShelfItem& item);
    void searched(const QUuid& id, const QByteArray& bookmark, const std::optional<Bookmarks::Resolved>& resolved);
    void refreshIfMoved(const ShelfItem& item, const Found& found);
    void releaseAndDiscard(const QList<ShelfItem>& items);

    ShelfModel current;
    std::optional<QString> dataFile;
    QString itemsPath;
    std::optional<QString> setAsidePath;
    bool blocked = false;
    bool failed = false;
    bool hidden = false;
    FileTree::Refusal untidied = FileTree::Refusal::None;
    int intakes = 0;
    QHash<QUuid, Opened> openFiles;
    // Items whose bookmark is being resolved on `searches`.
    QSet<QUuid> searching;
    // One thread, so that searches never take every processor from the rest.
    QThreadPool searches;
    // The items' bytes from the last save, so the next one encodes only what changed.
    EncodedItems encodedItems;
    // The worker for large saves, and what it is doing.
    QThreadPool saves;
    bool saving = false;
    bool saveAgain = false;
    quint64 saveGeneration = 0;
    std::optional<bool> backgroundWritten;
};
