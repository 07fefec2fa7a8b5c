#pragma once

#include "ShelfModel.h"

#include <QDateTime>
#include <QObject>
#include <QString>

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

    // `folder` absent means the default items folder; `emptyUnpinned` absent means true.
    explicit Store(std::optional<QString> file, std::optional<QString> folder = std::nullopt,
        std::optional<bool> emptyUnpinned = std::nullopt, QObject* parent = nullptr);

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
    void setModel(const ShelfModel& model);

    const std::optional<QString>& file() const { return dataFile; }
    const QString& folder() const { return itemsPath; }
    const std::optional<QString>& setAside() const { return setAsidePath; }
    bool saveBlocked() const { return blocked; }
    bool saveFailed() const { return failed; }
    bool noticeHidden() const { return hidden; }
    void hideNotice();
    int loading() const { return intakes; }
    void beginLoading();
    void endLoading();
    // The save notice's text, absent when there is nothing to tell.
    std::optional<QString> notice() const;

signals:
    // Any published field changed: the model, saveFailed, noticeHidden or loading.
    void changed();

private:
    void save();
    void setSaveFailed(bool value);

    ShelfModel current;
    std::optional<QString> dataFile;
    QString itemsPath;
    std::optional<QString> setAsidePath;
    bool blocked = false;
    bool failed = false;
    bool hidden = false;
    int intakes = 0;
};
